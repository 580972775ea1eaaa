#pragma once

#include <QPainterPath>
#include <QRectF>

// A right-pointing arrow: a rounded shaft over 65% of the width, 16% of the
// height thick, centred vertically, and a triangular head from the shaft's
// end to the right edge over the full height.
namespace VelkArrow {

QPainterPath path(const QRectF& rect);

} // namespace VelkArrow
