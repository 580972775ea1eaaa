/*
 * Checks that the muted second-rank colours computed from a palette stay readable yet remain
 * weaker than the main text. The contrast function is first held against known ratios, then serves
 * as the yardstick for window, selection, label and placeholder colours. The palette tests walk
 * through the same list of desktop palettes, so a change in the colour computation has to hold on
 * all of them at once. The widget tests need a QApplication to exist already, and one of them
 * changes its palette and has to put it back.
 */
#include "uikit/ReadablePlaceholders.h"
#include "uikit/SecondaryColour.h"
#include "uikit/VelkColor.h"
#include "uikit/VelkText.h"
#include "support/uikit/DesktopPalettes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

using SecondaryColour::contrast;
using SecondaryColour::Rank;

TEST(SecondaryColour, ContrastIsTheRatioWcagDefines)
{
    // Reference values of WCAG 2 and of its usual checkers.
    struct Case { QColor a; QColor b; double ratio; };
    // Black on white is (1.0 + 0.05) / (0.0 + 0.05) = 21, and equal colours give 1. The greys 0x77
    // and 0x76 differ by one step but fall on either side of 4.5, so a slightly wrong luminance
    // curve shows up here.
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(0x94, 0x94, 0x94), Qt::white, 3.03},
        {Qt::red, Qt::white, 4.0},
        // Breeze's highlight on Breeze's window.
        {QColor(0x3d, 0xae, 0xe9), QColor(0xef, 0xf0, 0xf1), 2.18},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString() << " " << c.b.name().toStdString();
        EXPECT_DOUBLE_EQ(contrast(c.a, c.b), contrast(c.b, c.a));
    }
}

TEST(SecondaryColour, ReadableOnTheBackgroundsOfEveryPalette)
{
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        SCOPED_TRACE(named.name);
        const QPalette& palette = named.palette;
        const QColor window = palette.color(QPalette::Window);
        const QColor base = palette.color(QPalette::Base);
        const QColor text = palette.color(QPalette::WindowText);
        // The row surface is the secondary colour itself at 8 percent opacity. Contrast needs
        // opaque colours, so the surface is flattened onto window and base before it is measured
        // as a background.
        QColor surface = SecondaryColour::onWindow(palette);
        surface.setAlphaF(0.08f); // the rows' surface
        for (Rank rank : {Rank::text, Rank::symbol}) {
            const QColor colour = SecondaryColour::onWindow(palette, rank);
            const double minimum = SecondaryColour::minimumContrast(rank);
            for (const QColor& behind : {window, base, SecondaryColour::composite(window, surface),
                                         SecondaryColour::composite(base, surface)})
                EXPECT_GE(contrast(colour, behind), minimum) << behind.name().toStdString();
            // Second rank: quieter than the text itself, never the text itself.
            EXPECT_LT(contrast(colour, window), contrast(text, window));
        }
        // Symbols are lighter than text.
        EXPECT_LT(contrast(SecondaryColour::onWindow(palette, Rank::symbol), window),
                  contrast(SecondaryColour::onWindow(palette, Rank::text), window));

        const QColor highlight = palette.color(QPalette::Highlight);
        const double full = contrast(palette.color(QPalette::HighlightedText), highlight);
        // The palette's own highlighted text caps the demand: if it reaches only 3.2 on the
        // highlight, 3.2 is enough here, while at 7.0 the usual 4.5 applies.
        EXPECT_GE(contrast(SecondaryColour::onSelection(palette), highlight), std::min(4.5, full));

        // A green check and a red mark keep 3:1 on the window.
        for (const QColor& mark : {QColor(52, 199, 89), QColor(255, 59, 48)})
            EXPECT_GE(contrast(SecondaryColour::readable(mark, palette), window), 3.0) << mark.name().toStdString();
    }
}

TEST(SecondaryColour, ALabelMadeSecondaryFollowsThePaletteAndStaysReadable)
{
    QWidget parent;
    QLabel* label = VelkText::plainLabel(&parent);
    VelkText::makeSecondary(label);
    parent.show();
    // One palette after the other, as when the desktop turns dark and back.
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        SCOPED_TRACE(named.name);
        parent.setPalette(named.palette);
        // The role is asked of the label because it cannot be WindowText: that entry must still
        // equal the parent's, whereas the colour shown is a quieter one.
        const QColor shown = label->palette().color(label->foregroundRole());
        EXPECT_GE(contrast(shown, named.palette.color(QPalette::Window)), 4.5);
        EXPECT_EQ(shown, SecondaryColour::onWindow(named.palette));
        // The rest of the label's palette is still its parent's.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), named.palette.color(QPalette::WindowText));
    }
}

TEST(SecondaryColour, StyleColoursResolveToTheSecondaryColour)
{
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        QColor expected = SecondaryColour::onWindow(named.palette);
        EXPECT_EQ(VelkColor::secondary().resolve(named.palette), expected) << named.name;
        expected.setAlphaF(0.4f);
        EXPECT_EQ(VelkColor::secondary(0.4).resolve(named.palette), expected) << named.name;
    }
}

TEST(ReadablePlaceholders, TheHintsOfEmptyFieldsReadOnEveryPalette)
{
    const QPalette before = QApplication::palette();
    {
        // The inner scope ends the life of this object before the saved palette is restored, so it
        // is no longer there when that last change happens.
        const ReadablePlaceholders placeholders;
        for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
            SCOPED_TRACE(named.name);
            // The desktop's palette changes, and the application hears of it.
            QApplication::setPalette(named.palette);
            QEvent change(QEvent::ApplicationPaletteChange);
            // sendEvent delivers at once, so the change has been handled before the field below is
            // created and picks up its palette.
            QCoreApplication::sendEvent(qApp, &change);
            QLineEdit field;
            field.setPlaceholderText(QStringLiteral("Search log..."));
            const QColor hint = field.palette().color(QPalette::PlaceholderText);
            EXPECT_GE(contrast(hint, field.palette().color(QPalette::Base)), 4.5);
            EXPECT_EQ(field.palette().color(QPalette::Text), named.palette.color(QPalette::Text));
        }
    }
    QApplication::setPalette(before);
}

} // namespace
