/*
 * Tests how styles and bound texts reach widgets. Style colours are resolved against a light and a
 * dark palette, and a style set on one widget is looked up from others around it. The search bar
 * and the change listener share a small text owner that records each assignment and announces it
 * through a flag, so the tests can tell who wrote, how often, and what was heard.
 */
#include "uikit/SecondaryColour.h"
#include "uikit/VelkChange.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkSearchBar.h"
#include "uikit/VelkStyle.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// Only the window colour, the highlight and the placeholder are chosen; the rest is the default
// palette. Called with one highlight, it gives palettes that differ in nothing but the window
// colour.
QPalette paletteWithWindow(const QColor& window, const QColor& highlight)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    return palette;
}

TEST(VelkStyle, StandardValuesResolveAgainstThePalette)
{
    const QColor highlight(10, 20, 200);
    const QPalette light = paletteWithWindow(Qt::white, highlight);
    const QPalette dark = paletteWithWindow(QColor(30, 30, 30), highlight);
    const VelkStyle& style = VelkStyle::standard();

    // Holds pointers into the standard style instead of copies, so the very fields of that object
    // are resolved.
    struct Case { const VelkColor* colour; QColor onLight; QColor onDark; const char* name; };
    const Case cases[] = {
        {&style.accent, highlight, highlight, "accent"},
        {&style.selectedBorder, highlight, highlight, "selectedBorder"},
        {&style.buttonBg, highlight, highlight, "buttonBg"},
        {&style.buttonFg, Qt::white, Qt::white, "buttonFg"},
        {&style.warning, QColor(255, 149, 0), QColor(255, 159, 10), "warning"},
        {&style.surface, QColor(Qt::transparent), QColor(Qt::transparent), "surface"},
        // The secondary text colour, not the palette's faint placeholder.
        {&style.separator, SecondaryColour::onWindow(light), SecondaryColour::onWindow(dark), "separator"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour->resolve(light), c.onLight) << c.name;
        EXPECT_EQ(c.colour->resolve(dark), c.onDark) << c.name;
    }
    EXPECT_EQ(style.cornerRadius, 8);
    // The two palettes differ only in their window colour, so that is what has to decide between
    // light and dark.
    EXPECT_FALSE(VelkColor::isDark(light));
    EXPECT_TRUE(VelkColor::isDark(dark));
}

TEST(VelkStyle, ASubtreeReadsItsOwnStyleAndItsSiblingsTheStandard)
{
    QWidget root;
    // The tree is root with styledBranch and sibling below it, and styledLeaf below styledBranch.
    auto* styledBranch = new QWidget(&root);
    auto* styledLeaf = new QWidget(styledBranch);
    auto* sibling = new QWidget(&root);

    VelkStyle custom = VelkStyle::standard();
    custom.buttonBg = VelkColor(Qt::red);
    custom.cornerRadius = 3;
    VelkStyle::set(styledBranch, custom);

    EXPECT_EQ(VelkStyle::of(&root), VelkStyle::standard());
    EXPECT_EQ(VelkStyle::of(styledBranch), custom);
    // The leaf has no style of its own and takes the one of its parent. The lookup goes upwards
    // only: neither the root nor the sibling sees the branch's style.
    EXPECT_EQ(VelkStyle::of(styledLeaf), custom);
    EXPECT_EQ(VelkStyle::of(sibling), VelkStyle::standard());

    VelkStyle::clear(styledBranch);
    // Once the branch is cleared the leaf reads the standard again, so the style found earlier was
    // not kept in the leaf.
    EXPECT_EQ(VelkStyle::of(styledLeaf), VelkStyle::standard());
}

// A text owned by a caller, as a view model would own it.
struct OwnedText
{
    QString text;
    // Each value passed to set(), in order and with repeats, so an unwanted write back shows as an
    // extra entry.
    QStringList assigned;
    VelkFlag changed; // announces each assignment

    void set(const QString& value)
    {
        // Stored before the announcement, because a listener reads the text through the binding
        // while the signal is being sent.
        text = value;
        assigned << value;
        // The flag is never set back to false. From the second call on it is assigned the value it
        // already has, and the tests rely on it announcing that too.
        changed.setValue(true);
    }
    // Three functions make the binding: read, write and subscribe. They hold a pointer to this
    // object, so it must stay in place and outlive whatever uses the binding.
    VelkBinding<QString> binding()
    {
        return VelkBinding<QString>(
            [this] { return text; }, [this](const QString& value) { set(value); },
            [this](QObject* context, std::function<void()> onChange) {
                // The context object bounds the connection: Qt drops it when that object is
                // destroyed, so the callback cannot run after its listener is gone.
                return QObject::connect(&changed, &VelkFlag::valueChanged, context,
                                        [onChange = std::move(onChange)] { onChange(); });
            });
    }
};

TEST(VelkSearchBar, EveryKeystrokeWritesTheTextAndOutsideChangesShow)
{
    OwnedText owned;
    VelkSearchBar bar(owned.binding(), QStringLiteral("Search log..."));
    EXPECT_EQ(bar.placeholderText(), QStringLiteral("Search log..."));

    QTest::keyClicks(&bar, QStringLiteral("err"));
    // One assignment per key with the whole text so far, not one at the end and not single
    // letters.
    EXPECT_EQ(owned.assigned, QStringList({"e", "er", "err"}));

    owned.set(QStringLiteral("warn"));
    EXPECT_EQ(bar.text(), QStringLiteral("warn"));
    // Showing the owner's text wrote nothing back.
    EXPECT_EQ(owned.assigned, QStringList({"e", "er", "err", "warn"}));
}

TEST(VelkChange, CallsOnlyForChangesToAnUnequalValue)
{
    QObject context;
    OwnedText owned;
    // Assigned directly and not through set(), so nothing is announced or recorded for the
    // starting value.
    owned.text = QStringLiteral("a");
    QStringList heard;
    velkChange<QString>(&context, owned.binding(), [&](const QString& value) { heard << value; });
    EXPECT_TRUE(heard.isEmpty()); // nothing for the value at the start

    // Equal to the start, so not heard. Then "b" is heard, the second "b" is not, and the last "a"
    // is, because the comparison is with the value before and not with the first one.
    owned.set(QStringLiteral("a"));
    owned.set(QStringLiteral("b"));
    owned.set(QStringLiteral("b"));
    owned.set(QStringLiteral("a"));
    EXPECT_EQ(heard, QStringList({"b", "a"}));
}

} // namespace
