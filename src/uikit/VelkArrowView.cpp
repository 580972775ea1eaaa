/*
 * Paints the arrow over the whole widget and resolves its colour against the palette at each
 * paint, so nothing resolved is kept between paints.
 */
#include "uikit/VelkArrowView.h"

#include "uikit/VelkArrow.h"

#include <QLinearGradient>
#include <QPainter>

VelkColor VelkArrowView::defaultColor()
{
    return VelkColor::adaptive(QColor(0, 122, 255), QColor(10, 132, 255));
}

VelkArrowView::VelkArrowView(const VelkColor& color, QWidget* parent)
    : QWidget(parent)
    , color_(color)
{
}

QSize VelkArrowView::sizeHint() const
{
    return {100, 50};
}

void VelkArrowView::paintEvent(QPaintEvent*)
{
    const QColor full = color_.resolve(palette());
    QColor half = full;
    // Halves the colour's own alpha instead of setting it to 0.5: a colour of alpha 0.8 starts at
    // 0.4.
    half.setAlphaF(full.alphaF() * 0.5f);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
    gradient.setColorAt(0, half);
    gradient.setColorAt(1, full);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(VelkArrow::path(QRectF(rect())), gradient);
}
