/*
 * Builds the palettes from seven colours each: a positional list fills a Colours, make() spreads
 * it over the palette roles, and all() pairs each result with a name and a dark flag set by hand.
 * Qt's own light palette is the exception: it is taken from a Fusion style and changed only in its
 * placeholder. Nothing is cached, so each call returns fresh values.
 */
#include "support/uikit/DesktopPalettes.h"

#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace DesktopPalettes {

namespace {

// The colours are given by position and share one type, so a swapped pair still compiles, and a
// new field in the middle shifts the lists below.
struct Colours
{
    QColor window;
    QColor windowText;
    QColor base;
    QColor text;
    QColor button;
    QColor highlight;
    QColor highlightedText;
};

// setColor() without a group writes the active, inactive and disabled groups alike, so disabled
// text looks enabled until a caller changes it, as fusionDark() does.
QPalette make(const Colours& c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.windowText);
    palette.setColor(QPalette::Base, c.base);
    // Same as Base, so alternating rows show no stripes.
    palette.setColor(QPalette::AlternateBase, c.base);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.windowText);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, c.text);
    // Black on the dark palettes too, where it nearly vanishes: over a base of 30 it comes out
    // near 15.
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    return palette;
}

} // namespace

QPalette breezeDark()
{
    return make({QColor(42, 46, 50), QColor(252, 252, 252), QColor(27, 30, 32), QColor(252, 252, 252),
                 QColor(49, 54, 59), QColor(61, 174, 233), QColor(252, 252, 252)});
}

QPalette breezeLight()
{
    return make({QColor(239, 240, 241), QColor(35, 38, 41), QColor(252, 252, 252), QColor(35, 38, 41),
                 QColor(239, 240, 241), QColor(61, 174, 233), QColor(252, 252, 252)});
}

QPalette fusionDark()
{
    // The dark palette commonly given to Qt's own style, black text on its blue selection.
    QPalette palette = make({QColor(53, 53, 53), Qt::white, QColor(42, 42, 42), Qt::white, QColor(53, 53, 53),
                             QColor(42, 130, 218), Qt::black});
    // These have to follow make(), which writes the disabled group as well.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return palette;
}

QPalette adwaitaDark()
{
    // GTK's Adwaita dark as a Qt application under GNOME gets it.
    return make({QColor(53, 53, 53), QColor(238, 238, 236), QColor(45, 45, 45), Qt::white, QColor(53, 53, 53),
                 QColor(21, 83, 158), Qt::white});
}

QPalette adwaitaLight()
{
    return make({QColor(246, 245, 244), QColor(46, 52, 54), Qt::white, QColor(46, 52, 54), QColor(246, 245, 244),
                 QColor(53, 132, 228), Qt::white});
}

QList<Named> all()
{
    // create() hands over ownership; standardPalette() returns a value, so qtLight outlives the
    // style.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette qtLight = fusion->standardPalette();
    qtLight.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    return {
        {"Qt light", qtLight, false},
        {"Breeze", breezeLight(), false},
        {"Breeze Dark", breezeDark(), true},
        {"GNOME dark", make({QColor(36, 36, 36), QColor(255, 255, 255), QColor(30, 30, 30), QColor(255, 255, 255),
                             QColor(53, 53, 53), QColor(53, 132, 228), QColor(255, 255, 255)}),
         true},
        {"black on white", make({Qt::white, Qt::black, Qt::white, Qt::black, Qt::white, Qt::black, Qt::white}), false},
        {"Fusion dark", fusionDark(), true},
        {"Adwaita", adwaitaLight(), false},
        {"Adwaita dark", adwaitaDark(), true},
    };
}

} // namespace DesktopPalettes
