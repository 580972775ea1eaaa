#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QStringList>

// Icons by the symbol names the program's screens use ("xmark",
// "arrow.clockwise", "play.circle"...), always in one colour: the palette's
// button text, its selected text on a selection (kept at 3:1 there), and a
// fainter colour while disabled, so a button that cannot be pressed shows it.
//
// A symbol takes the desktop theme's picture for it where the theme has a
// one-colour ("-symbolic") or otherwise plain picture of that name, tinted in
// that colour, and where that picture is its own: when the theme gives two
// symbols that mean different things the same picture (or has only a
// full-colour one), a small drawing of our own stands in, as it does on a bare
// desktop. "Play the file" and "play the segment" thus never look alike.
namespace VelkSymbol {

// The symbol, in the colours above.
QIcon icon(const QString& symbolName);

// The freedesktop icon name a symbol maps to; empty when no theme icon fits.
// Symbols that map to one name mean the same.
QString themeName(const QString& symbolName);

// The drawn icon alone, in the same colours. Unknown names draw a neutral
// mark rather than nothing.
QIcon fallbackIcon(const QString& symbolName);

// Every symbol name with a drawing of its own.
QStringList knownSymbols();

// The colour a symbol is drawn in for the icon's mode, from a palette.
QColor colour(QIcon::Mode mode, const QPalette& palette);
// The colour of a symbol that is normally `colour` while it cannot be
// pressed: the palette's own disabled text where that stands apart from it,
// else `colour` faded towards the window.
QColor disabledColour(const QColor& colour, const QPalette& palette);

} // namespace VelkSymbol
