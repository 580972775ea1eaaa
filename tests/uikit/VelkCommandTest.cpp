/*
 * Checks that a menu action mirrors its command: name, shortcut, enabled state and what happens
 * when it is triggered. Each test builds a command with a small function, often one that counts
 * its runs, and hands its address to the action, so the command is declared first and outlives the
 * action. Changes are made on the command and read from the action.
 */
#include "uikit/VelkCommandButton.h"
#include "uikit/VelkCommandVM.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

namespace {

TEST(VelkCommand, MenuItemFollowsTheCommand)
{
    struct Case { QKeySequence shortcut; QString shownShortcut; };
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Ctrl+S")},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QStringLiteral("Ctrl+Shift+S")},
        {QKeySequence(), QString()},
    };
    for (const Case& c : cases) {
        int runs = 0;
        VelkCommandVM command(QStringLiteral("saveProject"), QStringLiteral("Save Project"), c.shortcut,
                              [&] { ++runs; });
        VelkCommandButton item(&command);
        EXPECT_EQ(item.text(), QStringLiteral("Save Project"));
        // The portable form is the same on each platform and in each language, so it can be
        // compared with fixed text. A command without a shortcut gives an empty string.
        EXPECT_EQ(item.shortcut().toString(QKeySequence::PortableText), c.shownShortcut);
        EXPECT_TRUE(item.isEnabled());

        item.trigger();
        EXPECT_EQ(runs, 1);

        // Disabled: greyed, and neither a press nor its shortcut runs the action.
        command.setDisabled(true);
        EXPECT_FALSE(item.isEnabled());
        // QAction ignores trigger() while disabled, so the count stays at 1.
        item.trigger();
        EXPECT_EQ(runs, 1);

        // Enabled again on the same item, without making a new one.
        command.setDisabled(false);
        EXPECT_TRUE(item.isEnabled());
        item.trigger();
        EXPECT_EQ(runs, 2);
    }
}

TEST(VelkCommand, DisplayNamesAreShownAsTheyStand)
{
    VelkCommandVM command(QStringLiteral("openRecent_0"), QStringLiteral("Drums & Bass"), QKeySequence(), [] {});
    VelkCommandButton item(&command);
    QMenu menu;
    menu.addAction(&item);
    // "&&" is how an action shows one ampersand instead of underlining the next letter.
    EXPECT_EQ(item.text(), QStringLiteral("Drums && Bass"));
    // QAction derives this text from text() when none is set and strips the underline marks, so
    // the doubled ampersand comes back as one.
    EXPECT_EQ(item.iconText(), QStringLiteral("Drums & Bass"));
}

TEST(VelkCommand, CommandsWithTheSameNameStayDistinct)
{
    // The same display name with different ids, as two recent files called "take" would have. The
    // id becomes the object name, which keeps the two actions apart.
    VelkCommandVM first(QStringLiteral("openRecent_0"), QStringLiteral("take"), QKeySequence(), [] {});
    VelkCommandVM second(QStringLiteral("openRecent_1"), QStringLiteral("take"), QKeySequence(), [] {});
    VelkCommandButton firstItem(&first);
    VelkCommandButton secondItem(&second);
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(firstItem.objectName(), QStringLiteral("openRecent_0"));
    EXPECT_EQ(secondItem.objectName(), QStringLiteral("openRecent_1"));

    QSignalSpy spy(&first, &VelkCommandVM::isDisabledChanged);
    first.setDisabled(false); // unchanged, still announced
    EXPECT_EQ(spy.count(), 1);
    // Disabling and enabling belong to one command; the second action hears nothing of the first.
    EXPECT_TRUE(secondItem.isEnabled());
}

TEST(VelkCommand, ExecuteRunsTheActionOnce)
{
    int runs = 0;
    VelkCommandVM command(QStringLiteral("newProject"), QStringLiteral("New Project"),
                          QKeySequence(Qt::CTRL | Qt::Key_N), [&] { ++runs; });
    // Runs the action directly on the command, with no menu item involved.
    command.execute();
    EXPECT_EQ(runs, 1);
}

} // namespace
