#pragma once

#include <QColor>
#include <QPalette>

// A colour as the kit's styles name it: a fixed colour, a role of the
// widget's palette, the secondary text colour worked out from the palette
// (SecondaryColour), or a pair for light and dark palettes. It becomes a real
// colour only when a widget paints, against that widget's palette, so a
// change of palette or of light and dark needs no bookkeeping.
class VelkColor
{
public:
    // Fixed.
    VelkColor(const QColor& colour = Qt::transparent);
    static VelkColor role(QPalette::ColorRole role, qreal opacity = 1.0);
    static VelkColor secondary(qreal opacity = 1.0);
    static VelkColor adaptive(const QColor& light, const QColor& dark);

    QColor resolve(const QPalette& palette) const;

    // A palette is dark when its window colour is.
    static bool isDark(const QPalette& palette);

    bool operator==(const VelkColor&) const = default;

private:
    enum class Kind { fixed, role, secondary, adaptive };

    Kind kind_ = Kind::fixed;
    QColor light_;
    QColor dark_;
    QPalette::ColorRole role_ = QPalette::NoRole;
    qreal opacity_ = 1.0;
};
