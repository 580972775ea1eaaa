#include "cutter/views/ColumnLayers.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QRgba64>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Transparent pixels between two runs of a layer that are still drawn as
// part of one run: a few dozen cost less than another fill.
constexpr int joinedGap = 32;

// Where the raster engine puts a fill's edges: its rectangle mapped to the
// device, each edge rounded to the nearest pixel boundary.
struct DeviceColumns
{
    double scale;
    double offset;

    int left(int column) const { return qRound(column * scale + offset); }
    int right(int column, int width) const { return qRound((column * scale + offset) + width * scale); }
    // The point that maps onto a device pixel boundary.
    double point(int device) const { return (device - offset) / scale; }
};

// Calls `run` with the start and end of each stretch of a line that holds
// pixels, gaps of up to joinedGap transparent pixels included.
template <typename Run>
void forEachRun(const QRgb* line, int width, const Run& run)
{
    int x = 0;
    while (x < width) {
        while (x < width && line[x] == 0)
            ++x;
        if (x == width)
            return;
        const int start = x;
        int end = x;
        while (x < width && x - end <= joinedGap) {
            if (line[x] != 0)
                end = x + 1;
            ++x;
        }
        run(start, end);
        x = end;
    }
}

// Whether a colour holds a component outside 0..1, which only a colour given
// in floating point can.
bool beyondTheScreen(const QColor& colour)
{
    const auto outside = [](float component) { return component < 0.0f || component > 1.0f; };
    return outside(colour.redF()) || outside(colour.greenF()) || outside(colour.blueF()) || outside(colour.alphaF());
}

} // namespace

ColumnLayers::ColumnLayers(std::vector<OverlayColumns::Fill> fills)
    : fills_(std::move(fills))
{
    if (fills_.empty())
        return;
    const QRect& first = fills_.front().rect;
    layered_.reserve(fills_.size());
    int layer = 0;
    for (size_t i = 0; i < fills_.size(); ++i) {
        const OverlayColumns::Fill& fill = fills_[i];
        // The layers hold fills over the same lines, in colours a fill blends
        // in eight bits: one beyond what a screen shows (a wide-gamut colour)
        // is blended in floating point.
        if (fill.rect.top() != first.top() || fill.rect.height() != first.height() || beyondTheScreen(fill.colour)) {
            layered_.clear();
            layers_ = 0;
            return;
        }
        layer = i > 0 && fill.rect == fills_[i - 1].rect ? layer + 1 : 0;
        // What the raster engine blends for a fill of this colour: its 16-bit
        // channels premultiplied, then rounded to eight bits.
        layered_.push_back({fill.rect.left(), fill.rect.width(), layer, fill.colour.rgba64().premultiplied().toArgb32()});
        layers_ = std::max(layers_, layer + 1);
    }
}

void ColumnLayers::paint(QPainter& painter) const
{
    if (fills_.empty())
        return;
    const QTransform toDevice = painter.deviceTransform();
    if (layers_ == 0 || toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0 ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        paintEachFill(painter);
        return;
    }
    const DeviceColumns device{toDevice.m11(), toDevice.dx()};
    int from = device.left(layered_.front().left);
    int to = from;
    for (const Layered& fill : layered_) {
        from = std::min(from, device.left(fill.left));
        to = std::max(to, device.right(fill.left, fill.width));
    }
    if (painter.hasClipping()) {
        const QRectF clip = toDevice.mapRect(painter.clipBoundingRect());
        from = std::max(from, int(std::floor(clip.left())) - 1);
        to = std::min(to, int(std::ceil(clip.right())) + 1);
    }
    if (to <= from)
        return;

    // One line a layer, a pixel a device column.
    QImage lines(to - from, layers_, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    for (const Layered& fill : layered_) {
        QRgb* const line = reinterpret_cast<QRgb*>(lines.scanLine(fill.layer));
        const int left = std::max(device.left(fill.left), from) - from;
        const int right = std::min(device.right(fill.left, fill.width), to) - from;
        std::fill(line + std::max(left, 0), line + std::max(right, left), fill.premultiplied);
    }

    const QRect& rows = fills_.front().rect;
    painter.save();
    // A pixel of a line lies on one device pixel: the brush undoes the
    // painter's scaling and starts at the first device column drawn.
    painter.setBrushOrigin(0, 0);
    const QTransform onDevice = QTransform::fromTranslate(from, 0) * toDevice.inverted();
    for (int layer = 0; layer < layers_; ++layer) {
        const QRgb* const line = reinterpret_cast<const QRgb*>(lines.constScanLine(layer));
        QBrush brush(QImage(lines.constScanLine(layer), lines.width(), 1, lines.bytesPerLine(),
                            QImage::Format_ARGB32_Premultiplied));
        brush.setTransform(onDevice);
        forEachRun(line, lines.width(), [&](int start, int end) {
            const double left = device.point(from + start);
            painter.fillRect(QRectF(left, rows.top(), device.point(from + end) - left, rows.height()), brush);
        });
    }
    painter.restore();
}

void ColumnLayers::paintEachFill(QPainter& painter) const
{
    const std::optional<QRect> clip =
        painter.hasClipping() ? std::optional<QRect>(painter.clipBoundingRect().toAlignedRect()) : std::nullopt;
    for (const OverlayColumns::Fill& fill : fills_) {
        if (!clip || fill.rect.intersects(*clip))
            painter.fillRect(fill.rect, fill.colour);
    }
}
