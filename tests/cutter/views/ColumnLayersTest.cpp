// Merged column fills drawn in layers: the same pixels as filling each on its
// own, in order, on screens of every device pixel ratio and wherever the strip
// lies in its window.
#include "cutter/views/ColumnLayers.h"

#include "SamePixels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int columns = 300;
constexpr int height = 100;

// A band and its two edges for each of many segments, as the strip lays them:
// a few wide ones, then hundreds narrower than a column (several to a column,
// some columns crowded past the fills kept exactly), each cycling through the
// colours.
std::vector<OverlayColumns::Fill> segmentFills(const OverlayColumns::Colours& colours)
{
    struct Span
    {
        double start;
        double end;
    };
    std::vector<Span> spans{{2, 40.5}, {30.25, 31}, {45.7, 90.2}};
    for (int i = 0; i < 400; ++i)
        spans.push_back({100 + i * 0.37, 100 + i * 0.37 + 0.2});
    for (int i = 0; i < 40; ++i)
        spans.push_back({260.5 + (i % 3) * 0.1, 260.6 + (i % 3) * 0.1});
    return OverlayColumns::merged(0, columns, height, colours, [&spans](const OverlayColumns::AddFill& add) {
        for (size_t i = 0; i < spans.size(); ++i) {
            const auto band = std::uint8_t(i % 8);
            const int left = int(std::floor(spans[i].start));
            add(left, std::max(left + 1, int(std::floor(spans[i].end))), band);
            add(left, left + 1, std::uint8_t(band + 8));
            add(int(std::floor(spans[i].end)), int(std::floor(spans[i].end)) + 1, std::uint8_t(band + 8));
        }
    });
}

// A screen of this ratio with a pattern on it, so that every blend is seen
// over changing colours and alphas.
QImage screen(double ratio)
{
    QImage image(QSize(columns + 20, height + 50) * ratio, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5 + x) % 256, (x * y) % 256, (x + 3 * y) % 256));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// Eight bands and their edges, as the palette gives them.
OverlayColumns::Colours paletteColours()
{
    OverlayColumns::Colours colours;
    for (int i = 0; i < 8; ++i)
        colours << QColor::fromHsv(i * 45, 200, 230, 38);
    for (int i = 0; i < 8; ++i)
        colours << QColor::fromHsv(i * 45, 200, 230, 128);
    return colours;
}

// Colours given in floating point, some beyond what a screen shows, as a
// wide-gamut palette may hold them: a fill blends what they come to in eight
// bits, and so do the layers.
OverlayColumns::Colours floatingColours()
{
    OverlayColumns::Colours colours;
    for (int i = 0; i < 16; ++i) {
        const float step = float(i % 8);
        colours << QColor::fromRgbF(0.125f * step - 0.1f, 1.2f - 0.1f * step, 0.5f, i < 8 ? 0.15f : 0.5f);
    }
    return colours;
}

// The palette's colours held as floating-point values, all within what a
// screen shows.
OverlayColumns::Colours paletteColoursInFloatingPoint()
{
    OverlayColumns::Colours colours;
    for (const QColor& colour : paletteColours())
        colours << colour.toExtendedRgb();
    return colours;
}

TEST(ColumnLayers, DrawTheSamePixelsAsEachFillOnItsOwn)
{
    struct Palette
    {
        const char* name;
        OverlayColumns::Colours colours;
    };
    for (const Palette& palette : {Palette{"palette colours", paletteColours()},
                                   Palette{"the palette's colours in floating point", paletteColoursInFloatingPoint()},
                                   Palette{"floating-point colours beyond the screen's", floatingColours()}}) {
        SCOPED_TRACE(palette.name);
        const std::vector<OverlayColumns::Fill> fills = segmentFills(palette.colours);
        const ColumnLayers layers(fills);
        struct Place
        {
            const char* name;
            QPointF offset;
        };
        const Place places[] = {
            {"at the window's corner", {0, 0}},
            {"37 points down, 3 across", {3, 37}},
            // At 1.5 a third of a point is half a device pixel, where rounding
            // could go either way.
            {"a third of a point off", {1.0 / 3, 1.0 / 3}},
        };
        for (const double ratio : {1.0, 1.5, 2.0}) {
            for (const Place& place : places) {
                SCOPED_TRACE(ratio);
                SCOPED_TRACE(place.name);
                // In bands, each clipped, as the strip draws.
                const auto draw = [&](const std::function<void(QPainter&)>& paint) {
                    QImage image = screen(ratio);
                    QPainter painter(&image);
                    painter.translate(place.offset);
                    for (const QRect& band : {QRect(0, 0, columns, 33), QRect(0, 33, columns, height - 33)}) {
                        painter.save();
                        painter.setClipRect(band);
                        paint(painter);
                        painter.restore();
                    }
                    return image;
                };
                const QImage layered = draw([&layers](QPainter& painter) { layers.paint(painter); });
                const QImage each = draw([&fills](QPainter& painter) {
                    for (const OverlayColumns::Fill& fill : fills)
                        painter.fillRect(fill.rect, fill.colour);
                });
                ASSERT_NE(each, screen(ratio));
                EXPECT_TRUE(samePixels(layered, each));
            }
        }
    }
}

} // namespace
