#include "app/support/ShellTestBench.h"

#include "app/AppMenus.h"
#include "app/UserGuide.h"
#include "core/VelkLogger.h"
#include "cutter/model/CutterItem.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkLoggerView.h"
#include "uikit/VelkProgressVM.h"

#include <QAction>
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
    AppMenus& menus() const { return *window->menus(); }
};

TEST_F(MenusTest, FileAndHelpEntriesFollowTheProject)
{
    start();
    EXPECT_EQ(window->menuBar()->actions().size(), 2);
    // An empty project: nothing to save, nothing to replace; no recent projects yet.
    EXPECT_EQ(entries(menus().fileMenu()), (QStringList{"(New Project)", "Open Project...", "(Save Project)",
                                                        "(Save Project As...)", "-", "Quit"}));
    EXPECT_EQ(entries(menus().helpMenu()),
              (QStringList{UserGuide::address() ? "Halyard User Guide" : "(Halyard User Guide)", "Show Log...",
                           "Show log folder in File Manager"}));

    const std::shared_ptr<CutterItem> item = openItem();
    EXPECT_EQ(entries(menus().fileMenu()), (QStringList{"New Project", "Open Project...", "(Save Project)",
                                                        "Save Project As...", "-", "Quit"}));
    item->addingSegment();
    EXPECT_EQ(entries(menus().fileMenu()),
              (QStringList{"New Project", "Open Project...", "Save Project", "Save Project As...", "-", "Quit"}));
}

TEST_F(MenusTest, TheRecentSubmenuShowsOnceAProjectWasSavedAndGoesWithClear)
{
    start();
    EXPECT_FALSE(menus().recentMenu()->menuAction()->isVisible());
    openItem();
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
    EXPECT_FALSE(projects().progressVM()->isPresented());

    menus().recentMenu()->actions().last()->trigger();
    settle();
    EXPECT_FALSE(menus().recentMenu()->menuAction()->isVisible());
}

TEST_F(MenusTest, HelpShowsTheLogAndItsFolder)
{
    start();
    menus().showLogAction()->trigger();
    settle();
    EXPECT_TRUE(app->presentingLog());
    EXPECT_NE(window->findChild<VelkLoggerView*>(), nullptr);

    menus().showLogFolderAction()->trigger();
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

    EXPECT_EQ(UserGuide::address(QString(), bin), std::nullopt);
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(UserGuide::address(QString(), bin), QUrl::fromLocalFile(page));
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
    EXPECT_EQ(workspace->opened, QList<QUrl>{*guide});
}

} // namespace
