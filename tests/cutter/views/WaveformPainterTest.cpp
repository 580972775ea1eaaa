// The strip's overlays drawn merged per pixel column: the same pixels as
// drawing each segment on its own wherever a column holds a few fills, and
// a number of fills that follows the strip's width, not the segment count.
#include "cutter/views/WaveformPainter.h"

#include "SamePixels.h"
#include "cutter/views/OverlayColumns.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int stripWidth = 400;

// The overlays as they were drawn before: every segment on its own, its band
// and edges one fill each, in list order.
void paintEachSegment(QPainter& painter, const WaveformScene& scene, const QPalette& palette)
{
    const double h = WaveformScene::height;
    // Snaps a span to whole pixel columns, at least one wide. With ten pixels a second, 5 s to 15
    // s gives x 50 and width 100, which fills columns 50 to 149; x 10.1 and width 1 fills column
    // 10 alone.
    const auto columns = [](double x, double width) {
        constexpr double limit = 1 << 24;
        // Converting a double beyond the range of int is undefined, and one test case reaches to
        // 1e30 seconds, so both ends are clamped before the casts below.
        const double left = std::floor(std::clamp(x, -limit, limit));
        const double right = std::max(left + 1, std::floor(std::clamp(x + width, -limit, limit)));
        return QRect(int(left), 0, int(right - left), int(WaveformScene::height));
    };
    // The colour is taken by value, so the caller's opaque colour stays as it is for the outline
    // and the knobs.
    const auto faded = [](QColor colour, double opacity) {
        colour.setAlphaF(float(opacity));
        return colour;
    };
    painter.save();
    // Without antialiasing the bands and edges fill whole columns, which is what makes an exact
    // comparison with merged columns possible.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 0; i < scene.segments.size(); ++i) {
        const CutterSegment& segment = *scene.segments[i];
        const bool selected = scene.isSelected(segment);
        if (scene.hideUnselected && !selected)
            continue;
        // The colour follows the index in the whole list, so hiding segments does not change the
        // colours of those still shown.
        const QColor colour = WaveformPainter::segmentColor(i, palette);
        const double x1 = scene.x(segment.startTime());
        const double x2 = scene.x(segment.endTime());
        // A segment that ends before it starts still gets a band one pixel wide at its start. For
        // 20 s to 10 s that is x 200, while its end is still marked at x 100.
        const double bandWidth = std::max(1.0, x2 - x1);
        painter.fillRect(columns(x1, bandWidth), faded(colour, selected ? 0.35 : 0.15));
        if (selected) {
            // The outline and knobs of the selected segment are smooth. The hint is turned off
            // again after them, or the bands of later segments would get soft edges.
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(colour, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(x1, 0, bandWidth, h));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            const double half = WaveformPainter::knobSize / 2;
            painter.drawEllipse(QRectF(x1 - half, h * 0.5 - half, WaveformPainter::knobSize, WaveformPainter::knobSize));
            painter.drawEllipse(QRectF(x2 - half, h * 0.5 - half, WaveformPainter::knobSize, WaveformPainter::knobSize));
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else {
            // The edges are blended over the band just drawn, so their columns come out stronger
            // than the rest of it. The end edge starts at x2, and so can lie one column past the
            // band.
            painter.fillRect(columns(x1, 1), faded(colour, 0.5));
            painter.fillRect(columns(x2, 1), faded(colour, 0.5));
        }
    }
    // The playhead comes after the loop and so lies over all segments, the selected one included.
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double p = scene.x(scene.currentTime);
    painter.setPen(QPen(WaveformPainter::playheadColor(), 1.5));
    painter.drawLine(QPointF(p, 0), QPointF(p, h));
    painter.setPen(Qt::NoPen);
    painter.setBrush(WaveformPainter::playheadColor());
    painter.drawEllipse(WaveformPainter::knobRect(scene));
    painter.restore();
}

// What lies below the overlays on a screen of this device pixel ratio: a
// waveform-like pattern, so that every blend is seen over changing colours.
QImage underneath(double ratio)
{
    // The image is sized in device pixels: at a ratio of 1.5 the 400 points of width become 600
    // pixels.
    QImage image(QSize(stripWidth, int(WaveformScene::height)) * ratio, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5 + x) % 256, (x * y) % 256));
    }
    // Must be set before a painter is opened on the image, so that the same scene coordinates
    // cover the whole image at each ratio.
    image.setDevicePixelRatio(ratio);
    return image;
}

// Drawn as the strip draws: in two halves, each clipped.
QImage drawn(const WaveformScene& scene, const QPalette& palette, double ratio,
             const std::function<void(QPainter&, const WaveformScene&, const QPalette&)>& paint)
{
    QImage image = underneath(ratio);
    QPainter painter(&image);
    const int height = int(WaveformScene::height);
    const int half = height / 2;
    // The second part takes what is left of the height, so an odd height is covered too. The parts
    // do not overlap: a translucent fill drawn in both passes is blended just once into each
    // pixel.
    for (const QRect& part : {QRect(0, 0, stripWidth, half), QRect(0, half, stripWidth, height - half)}) {
        painter.save();
        painter.setClipRect(part);
        paint(painter, scene, palette);
        painter.restore();
    }
    return image;
}

struct Span
{
    double start;
    double end;
};

// Builds a scene in which the default duration of 40 s gives ten pixels a second and puts the
// playhead at x 333. The index in selected picks the segment whose id becomes the selection.
WaveformScene sceneOf(const QList<Span>& spans, std::optional<int> selected, double duration = 40)
{
    WaveformScene scene;
    scene.width = stripWidth;
    scene.totalDuration = duration;
    scene.currentTime = 33.3;
    for (int i = 0; i < spans.size(); ++i) {
        scene.segments << CutterSegment::create(QStringLiteral("S%1").arg(i), spans[i].start, spans[i].end);
        // An empty optional equals no index, so nothing is selected then.
        if (selected == i)
            scene.selection = scene.segments.last()->id();
    }
    return scene;
}

TEST(WaveformPainter, AFewSegmentsLookJustAsEachDrawnOnItsOwnWouldMakeThem)
{
    struct Case
    {
        const char* name;
        QList<Span> spans;
        std::optional<int> selected;
        bool hideUnselected = false;
    };
    QList<Span> nine;
    for (int i = 0; i < 9; ++i)
        nine << Span{i * 4.0, i * 4.0 + 3.0};
    // A third of a pixel long, two thirds of a pixel apart: two or three
    // segments' bands and edges in most columns.
    QList<Span> narrow;
    // The 300 segments run from x 10 to about x 211, which leaves bare columns on both sides to
    // compare as well.
    for (int i = 0; i < 300; ++i)
        narrow << Span{1 + i * 0.067, 1 + i * 0.067 + 0.033};
    // In the side by side case 10.03 s is x 100.3, so the end edge of the first segment and the
    // start edge of the second share column 100, and the order of blending shows there.
    const Case cases[] = {
        {"two apart, the first selected", {{5, 15}, {20, 30}}, 0},
        {"none selected", {{5, 15}, {20, 30}}, std::nullopt},
        {"side by side, sharing their edges' columns", {{0, 10.03}, {10.03, 20.07}, {20.07, 30}}, 1},
        {"overlapping, the selected one between the others", {{2, 20}, {5, 25}, {8, 12}, {10, 30}}, 2},
        {"at fractions of a pixel", {{1.01, 1.02}, {1.04, 1.09}, {3.333, 7.777}}, std::nullopt},
        {"every colour and then the first again", nine, 4},
        {"reaching past both ends of the file", {{-10, 5}, {35, 90}, {-1e30, 1e30}}, 1},
        {"ending before they start", {{20, 10}, {30, 29.9}}, 0},
        {"only the selected one shown", {{5, 15}, {10, 30}, {20, 25}}, 1, true},
        {"hundreds narrower than a pixel, one selected", narrow, 150},
        {"hundreds narrower than a pixel", narrow, std::nullopt},
    };
    // The segment colours depend on the palette, so each case runs on a light and on a dark one.
    for (const QPalette& palette : {QPalette(Qt::white), QPalette(QColor(30, 30, 30))}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            WaveformScene scene = sceneOf(c.spans, c.selected);
            scene.hideUnselected = c.hideUnselected;
            for (const double ratio : {1.0, 1.5, 2.0}) {
                SCOPED_TRACE(ratio);
                // Both images start from a fresh copy of the same pattern and differ only in the
                // paint function.
                const QImage merged = drawn(scene, palette, ratio, WaveformPainter::paintOverlays);
                const QImage each = drawn(scene, palette, ratio, paintEachSegment);
                EXPECT_TRUE(samePixels(merged, each));
            }
        }
    }
}

// Counts what is drawn instead of drawing it.
class CountingEngine final : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating one through other drawing calls, which
    // would change the count.
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // One call can carry many rectangles, so the count is added and not the number of calls.
    // Outlined rectangles arrive here too.
    void drawRects(const QRect*, int count) override { fills += count; }
    void drawRects(const QRectF*, int count) override { fills += count; }
    // Lines and ellipses end up here or in drawPath, so the playhead and the knobs are not counted
    // as fills.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    qsizetype fills = 0;
};

// A paint device with no pixels, which gives QPainter a size to work with and passes its drawing
// to the counting engine.
class CountingDevice final : public QPaintDevice
{
public:
    explicit CountingDevice(int width) : width_(width) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but has to hand out a pointer through which the
    // engine can be changed.
    mutable CountingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return width_;
        case PdmHeight:
            return int(WaveformScene::height);
        case PdmDepth:
            return 32;
        // A ratio of 1 makes a pixel column of the scene one device pixel. The scaled form below
        // states the same ratio in Qt's fixed-point units.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        // Covers the resolution queries, which need a plausible number above zero.
        default:
            return 96;
        }
    }

private:
    int width_;
};

// However many segments the strip shows, a frame costs at most a few fills
// a pixel column.
TEST(WaveformPainter, TheFillsOfAFrameFollowTheStripsWidthNotTheSegmentCount)
{
    constexpr int width = 1600;
    constexpr int count = 150000;
    WaveformScene scene;
    scene.width = width;
    scene.totalDuration = 3600;
    // Starts are 0.024 s apart at 0.44 pixels a second, so about 94 segments begin in each column.
    // Lengths cycle from 0.02 s to 1 s, so neighbours overlap heavily.
    for (int i = 0; i < count; ++i) {
        const double start = i * scene.totalDuration / count;
        scene.segments << CutterSegment::create(QStringLiteral("S%1").arg(i), start, start + 0.02 * (i % 50 + 1));
    }
    scene.selection = scene.segments[count / 2]->id();
    CountingDevice device(width);
    {
        // The inner scope ends the painting before the count is read.
        QPainter painter(&device);
        WaveformPainter::paintOverlays(painter, scene, QPalette(Qt::white));
    }
    // Two passes of plain fills, below and over the selected segment, and
    // the selected segment's band and outline.
    EXPECT_GT(device.engine.fills, 0);
    // The bound does not contain the segment count. Drawn one by one, the 149,999 unselected
    // segments alone would take three fills each, nearly 450,000.
    EXPECT_LE(device.engine.fills, 2 * width * OverlayColumns::exactFillsPerColumn + 2);
}

} // namespace
