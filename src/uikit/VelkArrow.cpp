/*
 * Builds the arrow as a single outline by uniting a rounded bar with a triangle, both scaled to
 * the given rectangle.
 */
#include "uikit/VelkArrow.h"

#include <QPolygonF>

namespace VelkArrow {

QPainterPath path(const QRectF& rect)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    // In a rectangle 100 wide and 50 high the shaft is 8 thick and 65 long.
    const qreal thickness = 0.16 * h;
    const qreal shaft = 0.65 * w;
    const qreal middle = rect.top() + h / 2;

    QPainterPath arrow;
    arrow.addRoundedRect(QRectF(rect.left(), middle - thickness / 2, shaft, thickness), thickness / 2, thickness / 2);
    QPainterPath head;
    head.addPolygon(QPolygonF({QPointF(rect.left() + shaft, rect.top()), QPointF(rect.right(), middle),
                               QPointF(rect.left() + shaft, rect.bottom())}));
    head.closeSubpath();
    return arrow.united(head);
}

} // namespace VelkArrow
