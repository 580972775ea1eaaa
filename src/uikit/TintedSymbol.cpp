/*
 * Turns a symbol's drawing into a pixmap of one colour by using it as a mask, and builds button
 * icons from two such pixmaps, normal and disabled.
 */
#include "uikit/TintedSymbol.h"

#include "uikit/VelkSymbol.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace TintedSymbol {

QPixmap pixmap(const QString& symbolName, int side, const QColor& colour, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // Holds everything that changes the result; rgba() includes the alpha, so translucent shades
    // get their own entries.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(symbolName).arg(side).arg(colour.rgba()).arg(devicePixelRatio);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    // A side of 16 at ratio 1.5 makes 24 pixels; setting the ratio on the result brings it back to
    // 16 when drawn.
    const int pixels = qMax(1, qRound(side * devicePixelRatio));
    QImage image = VelkSymbol::fallbackIcon(symbolName).pixmap(QSize(pixels, pixels)).toImage();
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Keep the drawing's coverage, take the colour.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    QPixmap tinted = QPixmap::fromImage(image);
    tinted.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, tinted);
    return tinted;
}

QIcon icon(const QString& symbolName, int side, const QColor& colour, const QWidget* widget)
{
    // Ratio and palette are read once: the icon does not follow later changes of either.
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QPalette palette = widget ? widget->palette() : QPalette();
    QIcon icon;
    icon.addPixmap(pixmap(symbolName, side, colour, ratio), QIcon::Normal);
    icon.addPixmap(pixmap(symbolName, side, VelkSymbol::disabledColour(colour, palette), ratio), QIcon::Disabled);
    return icon;
}

} // namespace TintedSymbol
