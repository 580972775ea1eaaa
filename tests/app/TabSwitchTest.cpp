#include "app/support/ShellTestBench.h"

#include "app/ToolSwitch.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkCommandVM.h"

namespace {

using halyard::test::waitUntil;

class TabSwitchTest : public ShellTestBench
{
};

TEST_F(TabSwitchTest, OpeningOrSavingShowsTheCutterAndANewProjectLeavesTheTab)
{
    start();
    // Open from the File menu while the converter shows.
    const QUrl project = projectFile(QStringLiteral("Opened.vlkcut"));
    panels->script(project);
    projects().openCommand()->execute();
    ASSERT_TRUE(waitUntil([&] { return projects().currentFileURL() == project; }));
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    EXPECT_EQ(window->toolSwitch()->current(), ConverterApp::cutterTab);

    // New: no file, so the tab stays wherever it is.
    openItem();
    projects().newCommand()->execute();
    settle();
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    app->setSelectedTab(ConverterApp::converterTab);
    openItem();
    projects().newCommand()->execute();
    settle();
    EXPECT_EQ(app->selectedTab(), ConverterApp::converterTab);

    // Saving from the File menu while the converter shows.
    openItem();
    panels->script(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Saved.vlkcut"))));
    projects().saveCommand()->execute();
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
}

} // namespace
