/*
 * Drives the application window's menus through the shell bench, checking both what the menus list
 * and what their commands do. The usual path is start(), then openItem() or a scripted panel
 * answer to set the state, a trigger on a QAction reached through menus(), and a check on the
 * cutter item, the recorded panel requests or the recorded workspace calls. The tests that depend
 * on keyboard focus skip themselves where the platform does not activate windows. The test of the
 * guide's address works without start(), on a temporary folder tree.
 */
#include "app/support/ShellTestBench.h"

#include "app/AppMenus.h"
#include "app/UserGuide.h"
#include "core/VelkLogger.h"
#include "converter/ConvertingItem.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "converter/ImportPlaceholderView.h"
#include "cutter/model/CutterItem.h"
#include "cutter/views/SegmentRowsView.h"
#include "uikit/FilePanelService.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkLoggerView.h"
#include "uikit/VelkProgressVM.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>

namespace {

// The entries of a menu as a user sees them: titles of the visible entries,
// "-" for a separator, disabled ones in parentheses.
QStringList entries(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions()) {
        // A hidden action leaves no trace in the result, so an expected list that goes straight
        // from "Open Project..." to "(Save Project)" also asserts that the recent projects submenu
        // is hidden.
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
            result << QStringLiteral("-");
        else
            result << (action->isEnabled() ? action->text() : QLatin1Char('(') + action->text() + QLatin1Char(')'));
    }
    return result;
}

class MenusTest : public ShellTestBench
{
protected:
    // Dereferences the window's menus without a check, so the tests call start() before they use
    // it.
    AppMenus& menus() const { return *window->menus(); }
};

TEST_F(MenusTest, FileAndHelpEntriesFollowTheProject)
{
    start();
    QStringList bar;
    for (const QAction* menu : window->menuBar()->actions())
        bar << menu->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Help"}));
    // An empty project: nothing to save, nothing to replace; no recent projects yet.
    EXPECT_EQ(entries(menus().fileMenu()), (QStringList{"(New Project)", "Open Project...", "(Save Project)",
                                                        "(Save Project As...)", "-", "Quit"}));
    // The expected guide entry is worked out from UserGuide::address(), so the test holds both on
    // a machine with a guide page and on one without.
    EXPECT_EQ(entries(menus().helpMenu()),
              (QStringList{UserGuide::address() ? "Halyard User Guide" : "(Halyard User Guide)", "Show Log...",
                           "Show log folder in File Manager"}));

    // Opening an item alone enables New Project and Save Project As, while Save Project stays
    // disabled. It takes the edit below, an added segment, to enable that one too.
    const std::shared_ptr<CutterItem> item = openItem();
    EXPECT_EQ(entries(menus().fileMenu()), (QStringList{"New Project", "Open Project...", "(Save Project)",
                                                        "Save Project As...", "-", "Quit"}));
    item->addingSegment();
    EXPECT_EQ(entries(menus().fileMenu()),
              (QStringList{"New Project", "Open Project...", "Save Project", "Save Project As...", "-", "Quit"}));
}

// Runs one table of cases against a single window. Each case sets up its state and names a widget,
// the loop focuses it, announces the menu, triggers Delete and runs the case's check. The cases
// build on what earlier ones left behind, so they cannot be reordered or dropped singly.
TEST_F(MenusTest, EditDeleteActsOnTheWidgetWithTheFocus)
{
    start();
    window->activateWindow();
    // QApplication::focusWidget() answers a widget only while a window of the program is active,
    // so without activation the focus checks below could not pass.
    if (!QTest::qWaitForWindowActive(window.get()))
        GTEST_SKIP() << "the platform does not activate windows";
    QAction* remove = menus().deleteAction();
    EXPECT_EQ(entries(menus().editMenu()).size(), 1);
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));

    app->setSelectedTab(ConverterApp::cutterTab);
    const std::shared_ptr<CutterItem> item = openItem();
    // An opened item already has one segment; these two calls bring it to the three that the first
    // case counts.
    item->addingSegment();
    item->addingSegment();
    settle();
    auto* rows = window->findChild<SegmentRowsView*>();
    ASSERT_NE(rows, nullptr);
    // Makes the row both current and the only selected one, so a Delete on the list removes
    // exactly one segment.
    const auto selectSegment = [&](int row) {
        rows->selectionModel()->setCurrentIndex(rows->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        settle();
    };
    // Looks the field up anew on each call, so no pointer to it is kept while segments are
    // selected and removed.
    const auto field = [&] { return window->findChild<QLineEdit*>(QStringLiteral("startField")); };

    ConvertingViewModel& converter = *app->convertingVM();
    const ConvertingItem listed(file(QStringLiteral("listed.wav")), VelkMediaInfo(), VelkMediaFormat());

    struct Case
    {
        const char* name;
        // Puts the focus somewhere; answers the widget.
        std::function<QWidget*()> focus;
        // The state expected of the Delete action once the menu has announced that it is about to
        // show.
        bool enabled;
        // What the command did, checked after it ran.
        std::function<void()> check;
    };
    // The segment count runs 3, 2, 2, 1 through the cutter's cases: nothing selected removes none,
    // row 1 goes, the field's edit removes none, then row 0 goes.
    const Case cases[] = {
        {"segment list, nothing selected",
         [&]() -> QWidget* {
             rows->selectionModel()->clearSelection();
             return rows;
         },
         false, [&] { EXPECT_EQ(item->segments().size(), 3); }},
        {"segment list, a segment selected",
         [&]() -> QWidget* {
             selectSegment(1);
             return rows;
         },
         true, [&] { EXPECT_EQ(item->segments().size(), 2); }},
        {"a field's selected text",
         [&]() -> QWidget* {
             selectSegment(0);
             field()->setText(QStringLiteral("0:01.00"));
             // Selects the two characters "0:" of "0:01.00", so deleting the selection leaves
             // "01.00". The next case expects that same text to survive a disabled command.
             field()->setSelection(0, 2);
             return field();
         },
         true,
         [&] {
             EXPECT_EQ(field()->text(), QStringLiteral("01.00"));
             EXPECT_EQ(item->segments().size(), 2) << "the field's text, not the segment";
         }},
        {"a field without a selection", [&]() -> QWidget* { return field(); }, false,
         [&] { EXPECT_EQ(field()->text(), QStringLiteral("01.00")); }},
        // Alt takes the focus to the menu bar; the command is still the list's.
        {"segment list, the menu reached by the keyboard",
         [&]() -> QWidget* {
             selectSegment(0);
             // The list must hold the focus before the menu bar is returned, because the loop then
             // moves the focus on to the bar and the command has to act on the widget that had it
             // before.
             rows->setFocus(Qt::OtherFocusReason);
             return window->menuBar();
         },
         true, [&] { EXPECT_EQ(item->segments().size(), 1); }},
        {"the converter's list, a file selected",
         [&]() -> QWidget* {
             app->setSelectedTab(ConverterApp::converterTab);
             converter.mediaList().append(listed);
             // Selects by id, so the file has to be in the list first.
             converter.mediaList().setSelectionValue({listed.id()});
             settle();
             return window->converterView()->listView();
         },
         true, [&] { EXPECT_TRUE(converter.mediaList().isEmpty()); }},
        {"a button",
         [&]() -> QWidget* {
             return window->converterView()->placeholder()->findChild<QPushButton*>(QStringLiteral("openFileButton"));
         },
         false, [&] { EXPECT_TRUE(panels->requests().isEmpty()) << "pressed nothing"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* focus = c.focus();
        ASSERT_NE(focus, nullptr);
        // The reason matters: a QLineEdit focused by Tab selects all its text, while
        // OtherFocusReason keeps the selection the case has made. MenuBarFocusReason is the one Qt
        // uses when the menu bar takes the focus.
        focus->setFocus(focus == window->menuBar() ? Qt::MenuBarFocusReason : Qt::OtherFocusReason);
        // A widget that did not take the focus ends the whole test, not just this case, since the
        // later cases rely on the effects of this one.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        // As the menu opens.
        emit menus().editMenu()->aboutToShow();
        EXPECT_EQ(remove->isEnabled(), c.enabled);
        // Triggered even where the action should be disabled: a disabled QAction ignores
        // trigger(), and the check then confirms that nothing changed.
        remove->trigger();
        settle();
        c.check();
    }
}

// Delete is also the shortcut of the Edit menu's action, so this test sends the real key to the
// widgets instead of triggering the action. A segment stays selected throughout, which would show
// if the key typed in the field reached the list.
TEST_F(MenusTest, TheDeleteKeyIsTheListsAndTheFieldsOwn)
{
    start();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        GTEST_SKIP() << "the platform does not activate windows";
    app->setSelectedTab(ConverterApp::cutterTab);
    const std::shared_ptr<CutterItem> item = openItem();
    item->addingSegment();
    settle();
    auto* rows = window->findChild<SegmentRowsView*>();
    ASSERT_NE(rows, nullptr);
    rows->selectionModel()->setCurrentIndex(rows->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    settle();

    // In a field the key deletes the next character, not the segment.
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("startField"));
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QStringLiteral("12"));
    // setText leaves the cursor at the end, where Delete has nothing to remove. From position 0 it
    // takes the "1" of "12" and leaves "2".
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    EXPECT_EQ(item->segments().size(), 2);

    rows->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(rows, Qt::Key_Delete);
    EXPECT_EQ(item->segments().size(), 1);
}

TEST_F(MenusTest, TheRecentSubmenuShowsOnceAProjectWasSavedAndGoesWithClear)
{
    start();
    EXPECT_FALSE(menus().recentMenu()->menuAction()->isVisible());
    openItem();
    // The panel's answer has to be in place before the save command asks for it. The file's name
    // without its suffix becomes the title of the recent entry.
    panels->script(QUrl::fromLocalFile(folder.filePath(QStringLiteral("First Cut.vlkcut"))));
    projects().saveAsCommand()->execute();
    settle();

    ASSERT_TRUE(menus().recentMenu()->menuAction()->isVisible());
    EXPECT_EQ(entries(menus().fileMenu()).mid(0, 3),
              (QStringList{"New Project", "Open Project...", "Open Recent Project"}));
    EXPECT_EQ(entries(menus().recentMenu()), (QStringList{"First Cut", "-", "Clear"}));

    // Choosing the entry of the open file opens nothing again.
    menus().recentMenu()->actions().first()->trigger();
    settle();
    // No progress presented is the sign that choosing the open project started no new opening.
    EXPECT_FALSE(projects().progressVM()->isPresented());

    menus().recentMenu()->actions().last()->trigger();
    settle();
    EXPECT_FALSE(menus().recentMenu()->menuAction()->isVisible());
}

// Save Project As opens beside the project's own file, or, for a project
// never saved, beside its audio file: not wherever the last panel was left.
TEST_F(MenusTest, SaveAsProposesTheProjectsFolderWithItsName)
{
    start();
    // The audio, the project and the other panel's file each get a folder of their own, so the
    // proposed directory shows which of them it came from.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("media")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("projects")));
    openItem(QStringLiteral("media/take.wav"));
    // A panel of another kind was left elsewhere.
    panels->script(QUrl::fromLocalFile(folder.filePath(QStringLiteral("elsewhere/song.wav"))));
    FilePanelService::standard().open(window.get(), {}, [](std::optional<QUrl>) {});

    panels->script(QUrl::fromLocalFile(folder.filePath(QStringLiteral("projects/Night.vlkcut"))));
    projects().saveAsCommand()->execute();
    const FilePanelService::SaveRequest* untitled = panels->requests().last().save();
    ASSERT_NE(untitled, nullptr);
    EXPECT_EQ(untitled->suggestedName, QStringLiteral("Untitled"));
    EXPECT_EQ(untitled->directory, QUrl::fromLocalFile(folder.filePath(QStringLiteral("media"))));

    // This time the panel answers with no URL, as only the request matters. The save before it
    // went to Night.vlkcut in "projects", which is why the name is now "Night copy" and the folder
    // has moved on from "media".
    panels->script(std::nullopt);
    projects().saveAsCommand()->execute();
    const FilePanelService::SaveRequest* titled = panels->requests().last().save();
    ASSERT_NE(titled, nullptr);
    EXPECT_EQ(titled->suggestedName, QStringLiteral("Night copy"));
    EXPECT_EQ(titled->directory, QUrl::fromLocalFile(folder.filePath(QStringLiteral("projects"))));
}

TEST_F(MenusTest, HelpShowsTheLogAndItsFolder)
{
    start();
    menus().showLogAction()->trigger();
    settle();
    EXPECT_TRUE(app->presentingLog());
    EXPECT_NE(window->findChild<VelkLoggerView*>(), nullptr);

    menus().showLogFolderAction()->trigger();
    // This local hides the bench's own folder for the rest of the test.
    const std::optional<QUrl> folder = VelkLogger::shared().logDirectory();
    ASSERT_TRUE(folder.has_value());
    ASSERT_EQ(workspace->revealed.size(), 1);
    EXPECT_EQ(workspace->revealed[0], QList<QUrl>{*folder});
}

TEST_F(MenusTest, TheGuideIsTheConfiguredAddressElseThePageBesideTheProgram)
{
    QTemporaryDir install;
    const QString bin = install.filePath(QStringLiteral("bin"));
    const QString page = install.filePath(QStringLiteral("share/doc/halyard/user-guide.html"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(page).absolutePath()));

    // The folders exist but the page does not, and that alone gives no address. Once an empty file
    // stands there the page is answered, so its content plays no part.
    EXPECT_EQ(UserGuide::address(QString(), bin), std::nullopt);
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(UserGuide::address(QString(), bin), QUrl::fromLocalFile(page));
    // The page still exists at this point, which shows that a configured address takes precedence
    // over it.
    EXPECT_EQ(UserGuide::address(QStringLiteral("https://example.org/guide"), bin),
              QUrl(QStringLiteral("https://example.org/guide")));
}

TEST_F(MenusTest, TheGuideEntryOpensThePage)
{
    start();
    const std::optional<QUrl> guide = UserGuide::address();
    if (!guide)
        GTEST_SKIP() << "no guide page beside the test program";
    menus().userGuideAction()->trigger();
    // Compares the whole list, so a second opening or a different URL would fail as well.
    EXPECT_EQ(workspace->opened, QList<QUrl>{*guide});
}

} // namespace
