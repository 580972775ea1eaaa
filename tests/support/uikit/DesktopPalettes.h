#pragma once

#include <QList>
#include <QPalette>

// Palettes of the desktops the program meets, for tests of what reads on
// them: Qt's own light palette, KDE's Breeze and Breeze Dark, a dark GNOME
// one, and black on white. Their placeholder colour is what Qt 6.4 leaves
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

} // namespace DesktopPalettes
