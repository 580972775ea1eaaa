/*
 * Checks that the main window's title and modified mark follow the selected tab, the project's
 * file and the job's modified state. The tests change one of these through the application, the
 * toolbar, a segment or a command, then read the window back. AppContext connects the two sides:
 * it holds the window and builds the title, and it keeps following changes while it has no window.
 * It is shared by the whole process, so a test that points it at a window of its own has to clear
 * that pointer again.
 */
#include "app/support/ShellTestBench.h"

#include "app/AppContext.h"
#include "app/ToolSwitch.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterSegment.h"
#include "uikit/VelkCommandVM.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {

class WindowTitleTest : public ShellTestBench
{
};

TEST_F(WindowTitleTest, TheCutterTabAloneShowsTheProjectAndItsModifiedMark)
{
    struct Case
    {
        const char* name;
        int tab;
        QString file; // empty: untitled
        bool modified;
        QString title;
        bool mark;
    };
    // Qt takes a single "[*]" in a title as the place for the modified mark and a doubled one as
    // literal text, which is why a[*]b has to arrive as a[*][*]b. On the converter tab the mark
    // stays off even when the job is modified.
    const QList<Case> cases{
        {"converter, untitled", ConverterApp::converterTab, {}, false, appTitle(), false},
        {"converter, modified", ConverterApp::converterTab, "Mix.vlkcut", true, appTitle(), false},
        {"cutter, untitled", ConverterApp::cutterTab, {}, false, cutterTitle(QStringLiteral("Untitled")), false},
        {"cutter, untitled, modified", ConverterApp::cutterTab, {}, true, cutterTitle(QStringLiteral("Untitled")), true},
        {"cutter, saved", ConverterApp::cutterTab, "My Cut.vlkcut", false, cutterTitle(QStringLiteral("My Cut")), false},
        {"cutter, saved, modified", ConverterApp::cutterTab, "My Cut.vlkcut", true, cutterTitle(QStringLiteral("My Cut")), true},
        // The file's own "[*]" is text, not the mark.
        {"cutter, bracketed name", ConverterApp::cutterTab, "a[*]b.vlkcut", true, cutterTitle(QStringLiteral("a[*][*]b")), true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the file, the modified state and the tab, so no case depends on what the
        // one before it left.
        projects().setCurrentFileURL(c.file.isEmpty() ? std::nullopt
                                                       : std::optional<QUrl>(file(c.file)));
        job().setModified(c.modified);
        app->setSelectedTab(c.tab);
        // windowTitle() returns the text with its placeholders unresolved, so the title is the
        // same with and without the mark, and the mark needs a check of its own.
        EXPECT_EQ(window->windowTitle(), c.title);
        EXPECT_EQ(window->isWindowModified(), c.mark);
    }
}

TEST_F(WindowTitleTest, TheCutterTabsTitleBeginsWithTheApplicationsNameItIsGiven)
{
    // A build may name the application otherwise; both tabs show that name.
    EXPECT_EQ(AppContext::cutterTitle(QStringLiteral("Sail Maker"), QStringLiteral("My Cut")),
              QStringLiteral("Sail Maker - My Cut[*]"));
    start();
    // Read while the converter tab shows, where the title is the application's name alone, so the
    // check holds whatever that name is.
    const QString converterTitle = window->windowTitle();
    app->setSelectedTab(ConverterApp::cutterTab);
    EXPECT_TRUE(window->windowTitle().startsWith(converterTitle + QStringLiteral(" - ")))
        << qPrintable(window->windowTitle());
}

TEST_F(WindowTitleTest, StartsOnTheConverterWithTheProgramsNameAndSwitchesByTheToolbar)
{
    start();
    EXPECT_EQ(window->windowTitle(), appTitle());
    EXPECT_FALSE(AppContext::shared().isCutterTab);

    // A real click on the button, so the path from the toolbar to the selected tab is covered as
    // well.
    QTest::mouseClick(window->toolSwitch()->button(ConverterApp::cutterTab), Qt::LeftButton);

    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    EXPECT_TRUE(AppContext::shared().isCutterTab);
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Untitled")));
    EXPECT_TRUE(window->cutterScreen()->isVisible());

    QTest::mouseClick(window->toolSwitch()->button(ConverterApp::converterTab), Qt::LeftButton);
    EXPECT_EQ(window->windowTitle(), appTitle());
    EXPECT_FALSE(window->cutterScreen()->isVisible());
}

TEST_F(WindowTitleTest, SegmentEditsSetTheMarkAndSavingClearsIt)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    const std::shared_ptr<CutterItem> item = openItem();
    // Opening an item must not set the mark, or the check after the edit would prove nothing.
    ASSERT_FALSE(window->isWindowModified());

    // An edit changes the job's segments, not the controller.
    item->addingSegment();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_FALSE(projects().saveCommand()->isDisabled());

    // The panel's answer has to be scripted before the command runs, because the project has no
    // file yet and saving asks for one.
    panels->script(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Edited.vlkcut"))));
    projects().saveCommand()->execute();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Edited")));

    // A second edit, this time to an existing segment, shows that the segments are still followed
    // after a save.
    item->segments().first()->setVolume(0.5);
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(WindowTitleTest, TheWindowComingBackToTheFrontReadsTheTitleAgain)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    QWidget other;
    other.show();
    // The other window has to be active first, otherwise activating the main window below would be
    // no change and nothing would read the title again.
    QApplication::setActiveWindow(&other);
    // Something set the title behind the project's back while another window was in front.
    window->setWindowTitle(QStringLiteral("stale"));

    QApplication::setActiveWindow(window.get());

    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Untitled")));
}

TEST_F(WindowTitleTest, NoWindowNoTitleAndNoFailure)
{
    makeApp();
    // Cleared before the tab and the modified state change, so both changes are handled without a
    // window.
    AppContext::shared().mainWindow = nullptr;
    app->setSelectedTab(ConverterApp::cutterTab);
    job().setModified(true);
    EXPECT_TRUE(AppContext::shared().mainWindow.isNull());
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* shown : windows)
        EXPECT_TRUE(shown->windowTitle().isEmpty()) << qPrintable(shown->windowTitle());

    // What was followed meanwhile is what a window given later shows.
    QWidget late;
    AppContext::shared().mainWindow = &late;
    // The tab and the modified state were set before this window was known, so its title and mark
    // can only come from what the context kept.
    AppContext::shared().updateWindowTitle();
    EXPECT_EQ(late.windowTitle(), cutterTitle(QStringLiteral("Untitled")));
    EXPECT_TRUE(late.isWindowModified());
    // The window is a local of this test and the context outlives it, so the pointer is cleared
    // before the window goes.
    AppContext::shared().mainWindow = nullptr;
}

} // namespace
