#pragma once

#include "uikit/VelkColor.h"

#include <QMetaType>

class QWidget;

// The colours and the corner radius the kit's views take from their
// surroundings instead of hard-coding them. A widget reads the style of the
// nearest ancestor (itself included) that was given one, else the standard
// style; giving one to a widget restyles everything inside it and nothing
// beside it.
struct VelkStyle
{
    VelkColor accent;
    VelkColor selectedBorder;
    VelkColor buttonBg;
    VelkColor buttonFg;
    VelkColor warning;
    VelkColor surface;
    VelkColor separator;
    // In device-independent pixels.
    double cornerRadius = 8;

    // Accent, selected border and button background follow the palette's
    // highlight colour; white button text; orange warnings in a light and a
    // dark shade; a clear surface; separators in the secondary text colour;
    // corners of 8.
    static const VelkStyle& standard();

    // The style in force for a widget.
    static VelkStyle of(const QWidget* widget);
    // Sets the style of a widget and everything inside it, and repaints them.
    static void set(QWidget* widget, const VelkStyle& style);
    // Back to what the widget's ancestors say.
    static void clear(QWidget* widget);

    bool operator==(const VelkStyle&) const = default;
};

Q_DECLARE_METATYPE(VelkStyle)
