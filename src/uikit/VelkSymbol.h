#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Icons by the symbol names the program's screens use ("xmark",
// "arrow.clockwise", "play.circle"...). Each name maps to a freedesktop theme
// icon; where the desktop's theme lacks it, a small drawing of our own stands
// in, so no button is ever blank on a bare desktop.
namespace VelkSymbol {

// The theme icon, or the drawn one when the theme has none.
QIcon icon(const QString& symbolName);

// The freedesktop icon name a symbol maps to; empty when no theme icon fits.
QString themeName(const QString& symbolName);

// The drawn icon alone. Unknown names draw a neutral mark rather than nothing.
QIcon fallbackIcon(const QString& symbolName);

// Every symbol name with a drawing of its own.
QStringList knownSymbols();

} // namespace VelkSymbol
