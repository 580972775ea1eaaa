#include "cutter/views/WaveformPainter.h"

#include "uikit/VelkColor.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// The whole pixel columns from x over `width` points (at least one): the
// first and the one past the last. Far-off positions are kept to what a
// rectangle can hold.
struct Columns
{
    int left;
    int right;
};

Columns columnsOf(double x, double width)
{
    constexpr double limit = 1 << 24;
    const double left = std::floor(std::clamp(x, -limit, limit));
    const double right = std::max(left + 1, std::floor(std::clamp(x + width, -limit, limit)));
    return {int(left), int(right)};
}

// The same columns, the strip's full height.
QRect pixelColumns(double x, double width, double height)
{
    const Columns columns = columnsOf(x, width);
    return QRect(columns.left, 0, columns.right - columns.left, int(height));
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

OverlayPlan OverlayPlan::of(const WaveformScene& scene, const QPalette& palette)
{
    OverlayPlan plan;
    if (!scene.hasTimeline())
        return plan;
    const double h = WaveformScene::height;
    // Bands and plain edges snap to whole pixels and are merged per column:
    // a project may hold a hundred thousand segments, redrawn at every step
    // of a drag.
    OverlayColumns::Colours colours;
    for (qsizetype index = 0; index < segmentColourCount; ++index)
        colours << withOpacity(segmentColor(index, palette), unselectedOpacity);
    for (qsizetype index = 0; index < segmentColourCount; ++index)
        colours << withOpacity(segmentColor(index, palette), edgeOpacity);
    const int end = int(std::ceil(std::min(scene.width, double(1 << 24))));
    // One pass over the segments themselves (a hundred thousand objects
    // spread over the heap); the merging then goes over these, twice.
    struct Plain
    {
        Columns band;
        int startColumn;
        int endColumn;
    };
    std::vector<Plain> plains;
    plains.reserve(size_t(scene.segments.size()));
    const auto plainFills = [&](qsizetype from) {
        if (plains.empty())
            return std::vector<OverlayColumns::Fill>();
        std::vector<OverlayColumns::Fill> fills =
            OverlayColumns::merged(0, end, int(h), colours, [&plains, from](const OverlayColumns::AddFill& add) {
                for (size_t i = 0; i < plains.size(); ++i) {
                    // Each a band, then its two edges, in the colours numbered above.
                    const auto band = std::uint8_t((qsizetype(i) + from) % segmentColourCount);
                    const auto edge = std::uint8_t(band + segmentColourCount);
                    const Plain& plain = plains[i];
                    add(plain.band.left, plain.band.right, band);
                    add(plain.startColumn, plain.startColumn + 1, edge);
                    add(plain.endColumn, plain.endColumn + 1, edge);
                }
            });
        plains.clear();
        return fills;
    };
    // What comes before a selected segment lies below it, what comes after
    // over it.
    qsizetype from = 0;
    for (qsizetype i = 0; i < scene.segments.size(); ++i) {
        const CutterSegment& segment = *scene.segments[i];
        const bool selected = scene.isSelected(segment);
        if (!selected && scene.hideUnselected)
            continue;
        const double x1 = scene.x(segment.startTime());
        const double x2 = scene.x(segment.endTime());
        const double bandWidth = std::max(1.0, x2 - x1);
        if (!selected) {
            if (plains.empty())
                from = i;
            plains.push_back({columnsOf(x1, bandWidth), columnsOf(x1, 1).left, columnsOf(x2, 1).left});
            continue;
        }
        plan.steps_.push_back({ColumnLayers(plainFills(from)), Selected{segmentColor(i, palette), x1, x2, bandWidth}});
    }
    plan.steps_.push_back({ColumnLayers(plainFills(from)), std::nullopt});
    return plan;
}

void OverlayPlan::paint(QPainter& painter) const
{
    const double h = WaveformScene::height;
    const double half = knobSize / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Step& step : steps_) {
        step.plain.paint(painter);
        if (!step.selected)
            continue;
        const Selected& segment = *step.selected;
        painter.fillRect(pixelColumns(segment.x1, segment.bandWidth, h), withOpacity(segment.colour, selectedOpacity));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(segment.colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(segment.x1, 0, segment.bandWidth, h));
        painter.setPen(Qt::NoPen);
        painter.setBrush(segment.colour);
        painter.drawEllipse(QRectF(segment.x1 - half, h * 0.5 - half, knobSize, knobSize));
        painter.drawEllipse(QRectF(segment.x2 - half, h * 0.5 - half, knobSize, knobSize));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.restore();
}

void paintPlayhead(QPainter& painter, const WaveformScene& scene)
{
    if (!scene.hasTimeline())
        return;
    const double h = WaveformScene::height;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double p = scene.x(scene.currentTime);
    painter.setPen(QPen(playheadColor(), 1.5));
    painter.drawLine(QPointF(p, 0), QPointF(p, h));
    painter.setPen(Qt::NoPen);
    painter.setBrush(playheadColor());
    painter.drawEllipse(knobRect(scene));
    painter.restore();
}

void paintOverlays(QPainter& painter, const WaveformScene& scene, const QPalette& palette)
{
    OverlayPlan::of(scene, palette).paint(painter);
    paintPlayhead(painter, scene);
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
