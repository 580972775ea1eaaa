#pragma once

#include <QList>
#include <QPalette>

// Palettes of the desktops the program meets, for tests of what reads on
// them: Qt's own light palette, KDE's Breeze and Breeze Dark, a dark GNOME
// one, black on white, the dark palette Qt's own style is often given (black
// text on its selection), and GTK's Adwaita and Adwaita dark. Their placeholder colour is what Qt 6.4 leaves
// it at under a desktop that names none: black at half strength.
namespace DesktopPalettes {

struct Named
{
    const char* name;
    QPalette palette;
    bool dark;
};

QList<Named> all();
QPalette breezeDark();
QPalette breezeLight();
QPalette fusionDark();
QPalette adwaitaDark();

} // namespace DesktopPalettes
