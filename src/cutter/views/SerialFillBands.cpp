/*
 * Measures an area's height in device lines, rounds the inner band edges there and maps them back
 * to the painter's coordinates.
 */
#include "cutter/views/SerialFillBands.h"

#include <algorithm>
#include <cmath>

namespace SerialFillBands {

QList<QRectF> of(const QRectF& area, const QTransform& toDevice)
{
    if (area.isEmpty())
        return {};
    // A vertical flip also gives a single band, and a vertical scale of 0 must stop here because
    // it has no inverse.
    if (toDevice.type() > QTransform::TxScale || toDevice.m22() <= 0)
        return {area};
    const double top = toDevice.map(area.topLeft()).y();
    const double bottom = toDevice.map(area.bottomLeft()).y();
    // 200 device lines starting at 0 give 3 bands, with inner edges at 67 and 133.
    const int count = std::max(1, int(std::ceil((bottom - top) / linesPerBand)));
    const QTransform toArea = toDevice.inverted();
    QList<QRectF> bands;
    double from = area.top();
    for (int i = 1; i <= count; ++i) {
        double to = area.bottom();
        if (i < count) {
            const double line = std::round(top + (bottom - top) * i / count);
            to = toArea.map(QPointF(0, line)).y();
        }
        bands << QRectF(area.left(), from, area.width(), to - from);
        from = to;
    }
    return bands;
}

} // namespace SerialFillBands
