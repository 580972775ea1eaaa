/*
 * Stores how a colour is to be found and finds it in resolve(). Each factory fills only the fields
 * its kind reads and leaves the others at their defaults, so two colours made the same way compare
 * equal.
 */
#include "uikit/VelkColor.h"

#include "uikit/SecondaryColour.h"

VelkColor::VelkColor(const QColor& colour)
    : kind_(Kind::fixed), light_(colour), dark_(colour)
{
}

VelkColor VelkColor::role(QPalette::ColorRole role, qreal opacity)
{
    VelkColor colour;
    colour.kind_ = Kind::role;
    colour.role_ = role;
    colour.opacity_ = opacity;
    return colour;
}

VelkColor VelkColor::secondary(qreal opacity)
{
    VelkColor colour;
    colour.kind_ = Kind::secondary;
    colour.opacity_ = opacity;
    return colour;
}

VelkColor VelkColor::adaptive(const QColor& light, const QColor& dark)
{
    VelkColor colour;
    colour.kind_ = Kind::adaptive;
    colour.light_ = light;
    colour.dark_ = dark;
    return colour;
}

QColor VelkColor::resolve(const QPalette& palette) const
{
    switch (kind_) {
    case Kind::fixed:
        return light_;
    case Kind::role: {
        QColor colour = palette.color(role_);
        // The opacity multiplies the alpha the role's colour already has: 0.5 on an alpha of 0.8
        // gives 0.4.
        colour.setAlphaF(float(colour.alphaF() * opacity_));
        return colour;
    }
    case Kind::secondary: {
        QColor colour = SecondaryColour::onWindow(palette);
        // Here the opacity replaces the alpha of the colour worked out, and does not scale it.
        colour.setAlphaF(float(opacity_));
        return colour;
    }
    case Kind::adaptive:
        return isDark(palette) ? dark_ : light_;
    }
    return light_;
}

bool VelkColor::isDark(const QPalette& palette)
{
    // A lightness of exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}
