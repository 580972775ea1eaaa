#include "cutter/views/WaveformEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// The rows of a column that are fully covered, as [first, last]; {-1, -1} when none.
std::pair<int, int> opaqueRows(const QImage& image, int x)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (alphaAt(image, x, y) == 255) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}

TEST(WaveformEnvelope, IsOnePixelPerPointWideAndAHundredHigh)
{
    struct Case
    {
        double width;
        int pixels;
    };
    const Case cases[] = {{800, 800}, {800.9, 800}, {1.6, 1}, {0.3, 1}, {0, 1}, {-20, 1}};
    const QList<float> samples(50, 0.5f);
    for (const Case& c : cases) {
        EXPECT_EQ(WaveformEnvelope::imageWidth(c.width), c.pixels) << c.width;
        const QImage image = WaveformEnvelope::render(samples, c.width, false);
        EXPECT_EQ(image.size(), QSize(c.pixels, 100)) << c.width;
    }
}

TEST(WaveformEnvelope, NoSamplesMakeNoImage)
{
    EXPECT_TRUE(WaveformEnvelope::render({}, 800, false).isNull());
}

TEST(WaveformEnvelope, FullScaleCoversTheMiddleEightyRowsAndSilenceHalfARow)
{
    for (float full : {1.0f, -1.0f}) {
        const QImage image = WaveformEnvelope::render(QList<float>(400, full), 800, false);
        for (int x : {0, 1, 400, 799}) {
            EXPECT_EQ(opaqueRows(image, x), std::make_pair(10, 89)) << x;
            EXPECT_EQ(alphaAt(image, x, 9), 0);
            EXPECT_EQ(alphaAt(image, x, 90), 0);
        }
    }
    const QImage silent = WaveformEnvelope::render(QList<float>(400, 0.0f), 800, false);
    EXPECT_EQ(opaqueRows(silent, 10), std::make_pair(-1, -1));
    EXPECT_NEAR(alphaAt(silent, 10, 50), 128, 1);
    EXPECT_EQ(alphaAt(silent, 10, 49), 0);
    EXPECT_EQ(alphaAt(silent, 10, 51), 0);
}

TEST(WaveformEnvelope, EachColumnShowsTheTallestBarReachingIntoIt)
{
    // 400 samples over 800 pixels: bars two pixels wide.
    QList<float> wide(400, 0.0f);
    for (qsizetype i = 0; i < wide.size(); i += 2)
        wide[i] = 1.0f;
    const QImage twoWide = WaveformEnvelope::render(wide, 800, false);
    EXPECT_EQ(opaqueRows(twoWide, 0).first, 10);
    EXPECT_EQ(opaqueRows(twoWide, 1).first, 10);
    EXPECT_EQ(opaqueRows(twoWide, 2).first, -1);
    EXPECT_EQ(opaqueRows(twoWide, 3).first, -1);
    EXPECT_EQ(opaqueRows(twoWide, 4).first, 10);

    // 8,000 samples over 800 pixels: bars half a pixel wide, a tenth apart.
    // The bar of sample 4005 spans x 400.5 to 401.0, that of 4006 400.6 to 401.1.
    QList<float> dense(8000, 0.0f);
    dense[4005] = 1.0f;
    QImage image = WaveformEnvelope::render(dense, 800, false);
    EXPECT_EQ(opaqueRows(image, 400).first, 10);
    EXPECT_EQ(opaqueRows(image, 401).first, -1);
    EXPECT_EQ(opaqueRows(image, 399).first, -1);
    dense[4006] = 0.5f;
    image = WaveformEnvelope::render(dense, 800, false);
    // 0.5 × 0.8 of the half height: rows 30 to 69.
    EXPECT_EQ(opaqueRows(image, 401), std::make_pair(30, 69));
}

// Every bar on its own: the columns from the one holding its left edge to the
// one before its right edge take its height when it is the tallest there.
std::vector<float> peaksBarByBar(const QList<float>& samples, int width)
{
    std::vector<float> peaks(size_t(width), -1.0f);
    const double step = double(width) / double(samples.size());
    const double barWidth = std::max(0.5, step);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const double left = double(i) * step;
        const int last = std::min(width - 1, int(std::ceil(left + barWidth)) - 1);
        for (int column = int(left); column <= last; ++column)
            peaks[size_t(column)] = std::max(peaks[size_t(column)], std::fabs(samples[i]) * 0.8f);
    }
    return peaks;
}

TEST(WaveformEnvelope, ColumnsTakeTheTallestOfTheBarsReachingIntoThem)
{
    // An uneven signal whose loudest samples fall on every kind of column edge.
    QList<float> samples(12007);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = float(std::sin(double(i) * 0.37) * std::sin(double(i) * 0.011) * ((i % 97) ? 0.6 : 1.0));
    for (int width : {1, 3, 700, 1600, 2400, 12007, 24014, 30000}) {
        const std::vector<float> expected = peaksBarByBar(samples, width);
        EXPECT_EQ(WaveformEnvelope::columnPeaks(samples, width), expected) << width;
    }
    EXPECT_EQ(WaveformEnvelope::columnPeaks(QList<float>(3, 0.5f), 10), peaksBarByBar(QList<float>(3, 0.5f), 10));
    EXPECT_EQ(WaveformEnvelope::columnPeaks({}, 10), std::vector<float>(10, -1.0f));
}

TEST(WaveformEnvelope, BarsAreOpaqueInTheLightOrDarkColour)
{
    const QList<float> samples(100, 1.0f);
    const QImage light = WaveformEnvelope::render(samples, 100, false);
    const QImage dark = WaveformEnvelope::render(samples, 100, true);
    EXPECT_EQ(light.pixel(50, 50), qRgb(184, 204, 235));
    EXPECT_EQ(dark.pixel(50, 50), qRgb(77, 102, 140));
    EXPECT_EQ(WaveformEnvelope::color(false).rgb(), qRgb(184, 204, 235));
    EXPECT_EQ(WaveformEnvelope::color(true).rgb(), qRgb(77, 102, 140));
}

} // namespace
