/*
 * Fills the tile behind a row and picks the colour of the text that goes over it. Both depend on
 * the selected flag, so a caller should pass the same value to each.
 */
#include "uikit/library/VelkMusicRowLook.h"

#include <QPainter>
#include <QPainterPath>

namespace VelkMusicRowLook {

QColor idleBackground()
{
    QColor grey(142, 142, 147);
    grey.setAlphaF(0.1f);
    return grey;
}

QColor textColour(bool isSelected, const QColor& foreground)
{
    return isSelected ? QColor(Qt::white) : foreground;
}

void paintTile(QPainter* painter, const QRectF& tile, bool isSelected, const QColor& selectedColor,
               qreal cornerRadius)
{
    // Saving and restoring keeps the brush, the missing pen and the antialiasing from leaking into
    // what the caller draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(isSelected ? selectedColor : idleBackground());
    painter->drawRoundedRect(tile, cornerRadius, cornerRadius);
    painter->restore();
}

} // namespace VelkMusicRowLook
