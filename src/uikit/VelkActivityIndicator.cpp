/*
 * Draws a faint ring with a brighter arc over it, and a timer that runs between show and hide
 * moves the arc on.
 */
#include "uikit/VelkActivityIndicator.h"

#include <QPainter>
#include <QTimer>

VelkActivityIndicator::VelkActivityIndicator(QWidget* parent)
    : QWidget(parent)
    , timer_(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms each make a full turn in 600 ms.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

QSize VelkActivityIndicator::sizeHint() const
{
    return {16, 16};
}

void VelkActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves room for the pen, half of whose width falls outside the ring.
    const qreal side = qMin(width(), height()) - 3;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.2f);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2, Qt::SolidLine, Qt::RoundCap));
    // Negated because Qt's angles grow counterclockwise: a rising angle_ then turns the arc
    // clockwise.
    painter.drawArc(ring, -angle_ * 16, 100 * 16);
}

void VelkActivityIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void VelkActivityIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
}
