#pragma once

#include <QString>

class QToolButton;
class QWidget;

// The borderless symbol buttons of the cutter's transport and toolbar.
namespace CutterSymbolButton {

// A button showing a symbol `side` points tall, with its help text as
// tooltip; `tinted` draws the symbol in the secondary text colour, otherwise
// it follows the palette's button text.
QToolButton* make(const QString& symbolName, const QString& toolTip, int side, bool tinted, QWidget* parent);

} // namespace CutterSymbolButton
