#pragma once

#include <QString>
#include <QStringList>

class QPainter;

// Drawings of the symbol icons on a 16 by 16 grid, in the painter's pen and
// brush colour. The painter is already scaled to the icon's size.
namespace SymbolGlyphs {

// Draws the symbol; answers false, drawing nothing, for an unknown name.
bool draw(QPainter& painter, const QString& symbolName);

// Every name with a drawing of its own.
QStringList names();

// Draws the neutral mark for names without a drawing.
void drawUnknown(QPainter& painter);

} // namespace SymbolGlyphs
