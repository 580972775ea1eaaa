#include "support/uikit/DesktopPalettes.h"

#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace DesktopPalettes {

namespace {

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

QPalette make(const Colours& c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.windowText);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.base);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.windowText);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, c.text);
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

QList<Named> all()
{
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
    };
}

} // namespace DesktopPalettes
