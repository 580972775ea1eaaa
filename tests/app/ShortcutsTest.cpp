/*
 * Checks that no key sequence in the main window triggers two things at once, in a series of
 * window states. One helper climbs from a menu to the menu bar, a second uses it to decide whether
 * an action's shortcut is in effect, and a third gathers those shortcuts into a map from key to
 * names. The test drives one window through the states and reads a fresh map after each.
 */
#include "app/support/ShellTestBench.h"

#include "app/AppMenus.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "uikit/VelkCommandVM.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace {

// Whether the menu can be reached from the window's menu bar.
bool inMenuBar(const QMenu* menu, const QMenuBar* bar)
{
    for (QObject* owner : menu->menuAction()->associatedObjects()) {
        if (owner == bar)
            return menu->menuAction()->isVisible();
        // A submenu counts only if its own entry and those of the menus above it are visible, so
        // the search climbs parent by parent until it meets the bar.
        if (const auto* parentMenu = qobject_cast<const QMenu*>(owner)) {
            if (menu->menuAction()->isVisible() && inMenuBar(parentMenu, bar))
                return true;
        }
    }
    return false;
}

// Whether Qt would act on the action's shortcut now: it is shown in a menu of
// the menu bar, or added to a widget on screen. Disabled actions count too:
// Qt still takes their keys.
bool isLive(const QAction* action, const QMainWindow& window)
{
    if (action->shortcut().isEmpty() || !action->isVisible())
        return false;
    for (QObject* owner : action->associatedObjects()) {
        // The menu case must come first: a QMenu is also a QWidget, and a closed one is not
        // visible, so the widget test would reject its actions.
        if (const auto* menu = qobject_cast<const QMenu*>(owner)) {
            if (inMenuBar(menu, window.menuBar()))
                return true;
        } else if (const auto* widget = qobject_cast<const QWidget*>(owner)) {
            if (widget->isVisible())
                return true;
        }
    }
    return false;
}

// Every live key sequence with the names of what it triggers.
QMap<QString, QStringList> liveKeys(const QMainWindow& window)
{
    // Names are appended to a list per key, so a second binding shows up as a longer list instead
    // of replacing the first.
    QMap<QString, QStringList> keys;
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (isLive(action, window))
            keys[action->shortcut().toString()] << action->text();
    }
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        // Unlike actions, disabled QShortcut objects are left out.
        if (shortcut->isEnabled() && owner && owner->isVisible())
            keys[shortcut->key().toString()] << shortcut->objectName();
    }
    return keys;
}

class ShortcutsTest : public ShellTestBench
{
};

TEST_F(ShortcutsTest, NoKeyIsBoundTwiceInAnyStateOfTheWindow)
{
    start();
    struct State
    {
        const char* name;
        std::function<void()> reach;
        // Who Ctrl+O belongs to in this state.
        QString ctrlO;
    };
    // The order matters: the states share one window and each builds on those before it. The files
    // listed in the second state are why Ctrl+O means "Add" again after the return to the
    // converter.
    const QList<State> states{
        {"converter, empty list", [] {}, "Open Project..."},
        {"converter, files listed",
         [this] {
             startConversion();
             settle();
         },
         "Add"},
        {"cutter", [this] { app->setSelectedTab(ConverterApp::cutterTab); }, "Open Project..."},
        {"cutter, recent projects",
         [this] {
             openItem();
             panels->script(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Keys.vlkcut"))));
             projects().saveAsCommand()->execute();
             settle();
         },
         "Open Project..."},
        {"back to the converter", [this] { app->setSelectedTab(ConverterApp::converterTab); }, "Add"},
        {"log viewer shown", [this] {
             app->setPresentingLog(true);
             settle();
         },
         "Add"},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.reach();
        const QMap<QString, QStringList> keys = liveKeys(*window);
        for (auto key = keys.begin(); key != keys.end(); ++key)
            EXPECT_EQ(key.value().size(), 1) << key.key().toStdString() << ": " << key.value().join(", ").toStdString();
        // value() gives an empty list for an absent key, so these checks also fail when a binding
        // has gone missing.
        EXPECT_EQ(keys.value(QStringLiteral("Ctrl+O")), QStringList{state.ctrlO});
        EXPECT_EQ(keys.value(QStringLiteral("Ctrl+N")), QStringList{"New Project"});
        EXPECT_EQ(keys.value(QStringLiteral("Ctrl+S")), QStringList{"Save Project"});
        EXPECT_EQ(keys.value(QStringLiteral("Ctrl+Shift+S")), QStringList{"Save Project As..."});
        EXPECT_EQ(keys.value(QStringLiteral("Ctrl+L")), QStringList{"Show Log..."});
        EXPECT_EQ(keys.value(QStringLiteral("Ctrl+Q")), QStringList{"Quit"});
        EXPECT_EQ(keys.value(QStringLiteral("Del")), QStringList{"Delete"});
    }
}

} // namespace
