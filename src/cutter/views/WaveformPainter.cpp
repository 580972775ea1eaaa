#include "cutter/views/WaveformPainter.h"

#include "uikit/VelkColor.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

namespace WaveformPainter {

namespace {

constexpr double selectedOpacity = 0.35;
constexpr double unselectedOpacity = 0.15;
constexpr double edgeOpacity = 0.5;
constexpr qsizetype segmentColourCount = 8;

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// The whole pixel columns from x over `width` points (at least one), the
// strip's full height. Far-off positions are kept to what a rectangle can hold.
QRect pixelColumns(double x, double width, double height)
{
    constexpr double limit = 1 << 24;
    const double left = std::floor(std::clamp(x, -limit, limit));
    const double right = std::max(left + 1, std::floor(std::clamp(x + width, -limit, limit)));
    return QRect(int(left), 0, int(right - left), int(height));
}

} // namespace

QColor segmentColor(qsizetype index, const QPalette& palette)
{
    // The desktop's usual named colours, in a light and a dark shade.
    static const std::array<VelkColor, segmentColourCount> colours = {
        VelkColor::adaptive(QColor(0, 122, 255), QColor(10, 132, 255)),   // blue
        VelkColor::adaptive(QColor(52, 199, 89), QColor(48, 209, 88)),    // green
        VelkColor::adaptive(QColor(255, 149, 0), QColor(255, 159, 10)),   // orange
        VelkColor::adaptive(QColor(175, 82, 222), QColor(191, 90, 242)),  // purple
        VelkColor::adaptive(QColor(255, 45, 85), QColor(255, 55, 95)),    // pink
        VelkColor::adaptive(QColor(142, 142, 147), QColor(152, 152, 157)), // gray
        VelkColor::adaptive(QColor(255, 59, 48), QColor(255, 69, 58)),    // red
        VelkColor::adaptive(QColor(255, 204, 0), QColor(255, 214, 10)),   // yellow
    };
    return colours[size_t(index % segmentColourCount)].resolve(palette);
}

QList<QColor> bandColours(const QPalette& palette)
{
    QList<QColor> bands;
    for (qsizetype index = 0; index < segmentColourCount; ++index)
        bands << withOpacity(segmentColor(index, palette), selectedOpacity);
    return bands;
}

QColor playheadColor()
{
    return QColor(255, 59, 48);
}

void paintOverlays(QPainter& painter, const WaveformScene& scene, const QPalette& palette)
{
    const double w = scene.width;
    const double h = WaveformScene::height;
    if (w <= 0 || scene.totalDuration <= 0)
        return;
    painter.save();
    const double half = knobSize / 2;
    // Bands and plain edges snap to whole pixels: an hour of detected
    // segments is hundreds of them, redrawn at every step of a drag, and
    // pixel-aligned fills are many times cheaper than smoothed ones. The
    // selected segment's outline and handles, the playhead and its knob are
    // smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 0; i < scene.segments.size(); ++i) {
        const CutterSegment& segment = *scene.segments[i];
        const bool selected = scene.isSelected(segment);
        if (scene.hideUnselected && !selected)
            continue;
        const QColor colour = segmentColor(i, palette);
        const double x1 = scene.x(segment.startTime());
        const double x2 = scene.x(segment.endTime());
        const double bandWidth = std::max(1.0, x2 - x1);
        painter.fillRect(pixelColumns(x1, bandWidth, h),
                         withOpacity(colour, selected ? selectedOpacity : unselectedOpacity));
        if (selected) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(colour, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(x1, 0, bandWidth, h));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(QRectF(x1 - half, h * 0.5 - half, knobSize, knobSize));
            painter.drawEllipse(QRectF(x2 - half, h * 0.5 - half, knobSize, knobSize));
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else {
            const QColor edge = withOpacity(colour, edgeOpacity);
            painter.fillRect(pixelColumns(x1, 1, h), edge);
            painter.fillRect(pixelColumns(x2, 1, h), edge);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double p = scene.x(scene.currentTime);
    painter.setPen(QPen(playheadColor(), 1.5));
    painter.drawLine(QPointF(p, 0), QPointF(p, h));
    painter.setPen(Qt::NoPen);
    painter.setBrush(playheadColor());
    painter.drawEllipse(knobRect(scene));
    painter.restore();
}

QRectF knobRect(const WaveformScene& scene)
{
    const double p = scene.x(scene.currentTime);
    return {p - knobSize / 2, 0, knobSize, knobSize};
}

QRectF playheadArea(const WaveformScene& scene, double time)
{
    const double p = scene.x(time);
    // The knob is the widest part; a pixel more on each side for smoothing.
    return {p - knobSize / 2 - 1, 0, knobSize + 2, WaveformScene::height};
}

} // namespace WaveformPainter
