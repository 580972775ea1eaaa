#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The kit's drawn symbols in one colour, for the converter's rows and buttons
// whose icons follow the state colours (accent, red, green, secondary).
// Pixmaps are made once per symbol, size, colour and pixel ratio.
namespace TintedSymbol {

QPixmap pixmap(const QString& symbolName, int side, const QColor& colour, qreal devicePixelRatio);

} // namespace TintedSymbol
