#pragma once

#include <QColor>
#include <QPalette>

#include <QList>

// The colour of texts and symbols of second rank: the details under a name,
// the labels beside a control, hints, the output folder, time readouts, the
// arrow of a row, a button that cannot be pressed just now.
//
// It is the palette's text colour at reduced strength, blended into the
// window colour, and never weaker than a reader needs against any background
// the program paints such texts on (the window, the base of lists and
// fields, and the faint surface of a row over either): a contrast of 4.5:1
// for text and 3:1 for symbols, the figures of WCAG 2. The palette's own
// placeholder colour is no such thing: desktops leave it at half-transparent
// black, which all but vanishes on a dark window.
namespace SecondaryColour {

enum class Rank {
    text,   // at least 4.5:1
    symbol, // lighter than text, at least 3:1
};

double minimumContrast(Rank rank);

// On the window, the base of lists and fields, and the faint surfaces over them.
QColor onWindow(const QPalette& palette, Rank rank = Rank::text, QPalette::ColorGroup group = QPalette::Active);
// On a selection (the highlight colour), from the highlighted text; where
// even the full highlighted text falls short, that moved towards black or
// white until it reads (readableOnSelection).
QColor onSelection(const QPalette& palette, Rank rank = Rank::text, QPalette::ColorGroup group = QPalette::Active);
// On the window, under translucent overlays drawn over text and window
// alike (the waveform's segment bands over its title): readable through each
// of them, and without any; beyond the text colour, towards black or white,
// where even that falls short under a band.
QColor underOverlays(const QPalette& palette, const QList<QColor>& overlays, Rank rank = Rank::text,
                     QPalette::ColorGroup group = QPalette::Active);
// A colour of its own (a green check, a red mark) moved towards the text
// colour as far as it must be to keep the rank's contrast on the window, the
// base and their surfaces; unchanged where it keeps it already.
QColor readable(const QColor& colour, const QPalette& palette, Rank rank = Rank::symbol,
                QPalette::ColorGroup group = QPalette::Active);

// A colour of its own, or a symbol's, drawn on a selection (the highlight
// colour): moved towards the selection's text colour as far as it must be to
// keep the rank's contrast there, and towards black or white, whichever
// reads, where even the selection's text colour falls short. The selection
// colour itself stays the desktop's.
QColor readableOnSelection(const QColor& colour, const QPalette& palette, Rank rank = Rank::symbol,
                           QPalette::ColorGroup group = QPalette::Active);
// The track of a progress ring on a selection, whose progress is drawn in the
// selection's text colour: the selection colour moved away from that text
// colour far enough to read as a symbol, so that track and progress stand
// apart; towards the text colour only where away falls short.
QColor trackOnSelection(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);

// A palette of one role, the placeholder colour, at the secondary text
// colour of each colour group of `palette` (disabled: the palette's own
// disabled text, dimmed already), for widgets and fields that paint their
// secondary text in that role. Every other role is left to be inherited.
QPalette placeholderPalette(const QPalette& palette);

// The contrast ratio of two colours, from 1 (the same lightness) to 21
// (black on white), as WCAG 2 defines it. Alpha is ignored.
double contrast(const QColor& a, const QColor& b);
// Black or white, whichever stands out more on `background`.
QColor blackOrWhiteOn(const QColor& background);

// `from` moved towards `to` by `share` (0 to 1), channel by channel; opaque.
QColor mix(const QColor& from, const QColor& to, double share);

// `background` painted over with `overlay` (its alpha counts).
QColor composite(const QColor& background, const QColor& overlay);

} // namespace SecondaryColour
