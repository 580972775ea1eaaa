/*
 * Builds a flat tool button whose symbol is either tinted or left to the palette, and records the
 * symbol's name in a property.
 */
#include "cutter/views/CutterSymbolButton.h"

#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"
#include "uikit/VelkIconButton.h"
#include "uikit/VelkSymbol.h"

#include <QToolButton>

namespace CutterSymbolButton {

QToolButton* make(const QString& symbolName, const QString& toolTip, int side, bool tinted, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Tab can reach the button, but a click does not take the focus away from where it was.
    button->setFocusPolicy(Qt::TabFocus);
    VelkIconButton::describe(button, toolTip);
    button->setIconSize(QSize(side, side));
    if (tinted) {
        button->setIcon(TintedSymbol::icon(symbolName, side, SecondaryColour::onWindow(button->palette()), button));
    } else {
        button->setIcon(VelkSymbol::icon(symbolName));
    }
    button->setProperty("symbol", symbolName);
    return button;
}

} // namespace CutterSymbolButton
