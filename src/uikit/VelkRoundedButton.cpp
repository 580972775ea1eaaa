/*
 * Paints a fixed-size push button with a filled rounded shape and centred title, taking colours
 * and corner radius from the style, and runs the given action on each click.
 */
#include "uikit/VelkRoundedButton.h"

#include "uikit/VelkStyle.h"

#include <QPainter>
#include <QPainterPath>

VelkRoundedButton::VelkRoundedButton(const QString& title, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFixedSize(200, 37);
    setCursor(Qt::PointingHandCursor);
    // An empty action is allowed; the click then does nothing beyond the signal itself.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize VelkRoundedButton::sizeHint() const
{
    // Repeats the fixed size set in the constructor; change both together.
    return {200, 37};
}

void VelkRoundedButton::paintEvent(QPaintEvent*)
{
    // Resolved at each paint, so a palette change shows at the next repaint.
    const VelkStyle style = VelkStyle::of(this);
    QColor background = style.buttonBg.resolve(palette());
    if (isDown())
        background = background.darker(115);
    // Scales the alpha the style gave instead of replacing it, so 1.0 becomes 0.5 and 0.8 becomes
    // 0.4.
    if (!isEnabled())
        background.setAlphaF(background.alphaF() * 0.5f);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), style.cornerRadius, style.cornerRadius);
    painter.fillPath(shape, background);
    painter.setPen(style.buttonFg.resolve(palette()));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
