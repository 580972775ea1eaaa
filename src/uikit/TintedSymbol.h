#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

// The kit's drawn symbols in one colour, for the converter's rows and buttons
// whose icons follow the state colours (accent, red, green, secondary).
// Pixmaps are made once per symbol, size, colour and pixel ratio.
namespace TintedSymbol {

QPixmap pixmap(const QString& symbolName, int side, const QColor& colour, qreal devicePixelRatio);

// The symbol as a button's icon: in `colour`, and fainter while the button
// cannot be pressed (VelkSymbol::disabledColour in the widget's palette).
QIcon icon(const QString& symbolName, int side, const QColor& colour, const QWidget* widget);

} // namespace TintedSymbol
