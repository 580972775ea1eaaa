#include "app/support/ShellTestBench.h"

#include "app/AppContext.h"
#include "app/CutterVMHolder.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterPreviewPlayer.h"
#include "cutter/model/CutterViewModel.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkPromptResponse.h"
#include "uikit/VelkPromptVM.h"

#include <QPointer>
#include <QSignalSpy>

namespace {

class CutterModelRebuildTest : public ShellTestBench
{
protected:
    // Starts the first file playing in the current cutter.
    void playFirstFile()
    {
        openItem();
        cutter().previewPlayer()->playFull(job().item()->fileURL(), 0);
        ASSERT_TRUE(engines.back()->isPlaying());
    }

    // An item of a 4 s file of the folder, as an import makes one.
    std::shared_ptr<CutterItem> fileItem(const QString& name)
    {
        VelkMediaInfo info;
        info.format.duration = 4;
        return CutterItem::create(file(name), info);
    }
};

TEST_F(CutterModelRebuildTest, TheSameJobPublishedAgainKeepsTheModelAndItsPlayingPreview)
{
    start();
    playFirstFile();
    CutterViewModel* before = &cutter();
    QWidget* screenBefore = window->cutterScreen();
    QSignalSpy replaced(app->cutterVMHolder(), &CutterVMHolder::vmChanged);

    projects().setCurrentProject(projects().currentProject());
    settle();

    EXPECT_EQ(&cutter(), before);
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_TRUE(engines.back()->isPlaying());
    EXPECT_EQ(window->cutterScreen(), screenBefore);
    EXPECT_EQ(engines.size(), 1u);
}

TEST_F(CutterModelRebuildTest, AnotherJobStopsTheOldPreviewBeforeTheNewModelIsMade)
{
    ConverterApp::Services services = fakeServices();
    std::optional<bool> oldStoppedWhenNewMade;
    services.cutter.audioEngine = [this, &oldStoppedWhenNewMade] {
        if (!engines.empty())
            oldStoppedWhenNewMade = !engines.back()->isPlaying();
        auto engine = std::make_unique<FakeAudioEngine>();
        engines.push_back(engine.get());
        return engine;
    };
    makeApp(std::move(services));
    makeWindow();
    playFirstFile();
    const QPointer<CutterViewModel> before(&cutter());
    const QPointer<QWidget> screenBefore(window->cutterScreen());

    projects().newCommand()->execute();
    settle();

    ASSERT_TRUE(oldStoppedWhenNewMade.has_value());
    EXPECT_TRUE(*oldStoppedWhenNewMade);
    EXPECT_NE(&cutter(), before.data());
    EXPECT_EQ(cutter().job(), &job());
    // The old model and its screen are gone; the tab shows the new one.
    EXPECT_TRUE(before.isNull());
    EXPECT_TRUE(screenBefore.isNull());
    EXPECT_NE(window->cutterScreen(), nullptr);
}

TEST_F(CutterModelRebuildTest, ASecondFileOpensAsANewUntitledProjectThatIsNotModified)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    projects().setCurrentFileURL(projectFile(QStringLiteral("first.vlkcut")));
    openItem(QStringLiteral("first.wav"));
    const std::shared_ptr<CutterItem> second = fileItem(QStringLiteral("second.wav"));
    const QList<float> samples{0.25f, -0.5f};

    // As the cutter asks when a file is opened over one it already holds.
    cutter().onRequestNewProject()(second, samples, 0, projects().replacementRequests().make());
    settle();

    EXPECT_EQ(job().item(), second);
    EXPECT_EQ(job().samples(), samples);
    EXPECT_FALSE(job().isModified());
    EXPECT_FALSE(projects().currentFileURL().has_value());
    EXPECT_EQ(cutter().job(), &job());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Halyard - Untitled[*]"));
    EXPECT_FALSE(window->isWindowModified());
    // New is offered again: the project holds a file.
    EXPECT_FALSE(projects().newCommand()->isDisabled());
}

// A file opened while the project held edits that the user then gave up,
// and one read while the user went on editing: only the latter asks again.
TEST_F(CutterModelRebuildTest, AProjectEditedWhileAFileWasReadIsAskedAboutAgainBeforeItIsReplaced)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    const std::shared_ptr<CutterItem> first = openItem(QStringLiteral("first.wav"));
    // The file began to be read here, then the project was edited.
    const quint64 editsAtImport = job().editCount();
    first->segments().first()->setLabel(QStringLiteral("Edited"));
    ASSERT_TRUE(job().isModified());
    const std::shared_ptr<CutterItem> second = fileItem(QStringLiteral("second.wav"));

    // Cancel keeps the edited project and drops the file.
    cutter().onRequestNewProject()(second, {0.5f}, editsAtImport, projects().replacementRequests().make());
    settle();
    ASSERT_TRUE(projects().savePromptVM()->isPresented());
    EXPECT_EQ(job().item(), first) << "replaced before the answer";
    projects().savePromptVM()->respond(VelkPromptResponse::cancel);
    settle();
    EXPECT_EQ(job().item(), first);
    EXPECT_TRUE(job().isModified());

    // "Don't Save" lets the file replace it.
    cutter().onRequestNewProject()(second, {0.5f}, editsAtImport, projects().replacementRequests().make());
    settle();
    ASSERT_TRUE(projects().savePromptVM()->isPresented());
    projects().savePromptVM()->respond(VelkPromptResponse::no);
    settle();
    EXPECT_EQ(job().item(), second);
    EXPECT_FALSE(job().isModified());
}

TEST_F(CutterModelRebuildTest, EditsGivenUpBeforeTheFileWasReadAreNotAskedAboutAgain)
{
    start();
    const std::shared_ptr<CutterItem> first = openItem(QStringLiteral("first.wav"));
    first->segments().first()->setLabel(QStringLiteral("Given up"));
    const std::shared_ptr<CutterItem> second = fileItem(QStringLiteral("second.wav"));

    cutter().onRequestNewProject()(second, {0.5f}, job().editCount(),
                                   projects().replacementRequests().make());
    settle();
    EXPECT_FALSE(projects().savePromptVM()->isPresented());
    EXPECT_EQ(job().item(), second);
}

// A file read to its end after a later request was made (a project handed
// over, New) does not replace what that request brought, and asks nothing.
TEST_F(CutterModelRebuildTest, AFileReadAfterALaterRequestWasMadeComesToNothing)
{
    start();
    const std::shared_ptr<CutterItem> first = openItem(QStringLiteral("first.wav"));
    const ReplacementRequests::Request import = projects().replacementRequests().make();
    projects().replacementRequests().make();

    cutter().onRequestNewProject()(fileItem(QStringLiteral("second.wav")), {0.5f}, job().editCount(), import);
    settle();
    EXPECT_EQ(job().item(), first);
    EXPECT_FALSE(projects().savePromptVM()->isPresented());
}

TEST_F(CutterModelRebuildTest, ANewProjectAskedForAfterTheControllerIsGoneChangesNothing)
{
    const std::shared_ptr<CutterItem> item = fileItem(QStringLiteral("late.wav"));
    // The callback holds the controller weakly: a vanished one reads as null.
    ConverterApp::makeCutterProject(item, {0.5f}, nullptr);

    makeApp();
    const std::shared_ptr<CutterProject> current = projects().currentProject();
    const QPointer<CutterProjectVM> gone;
    ConverterApp::makeCutterProject(item, {0.5f}, gone.data());
    EXPECT_EQ(projects().currentProject(), current);
    EXPECT_EQ(job().item(), nullptr);
}

} // namespace
