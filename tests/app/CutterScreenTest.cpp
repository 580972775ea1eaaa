/*
 * Tests the cutter's tab in the real window, with file panels and tools replaced by scripted ones.
 * The window's cutter screen shows a placeholder until the project has an item, then its editor,
 * and a new project brings a new screen. The Open button leads from the panel through the cutter's
 * recent files to the probing tool, so panel answers and tool failures must be scripted before the
 * click.
 */
#include "app/support/ShellTestBench.h"

#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "uikit/VelkCommandVM.h"
#include "core/VelkError.h"
#include "services/documents/VelkRecentFiles.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkAlertVM.h"

#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterView.h"
#include "cutter/views/ImportPlaceholderView.h"

#include <QPushButton>
#include <QTest>

namespace {

using halyard::test::waitUntil;

class CutterScreenTest : public ShellTestBench
{
protected:
    // Null when the window has no cutter screen or one of another type, so tests assert on it
    // before going further.
    CutterView* screen() const { return qobject_cast<CutterView*>(window->cutterScreen()); }
    QPushButton* openButton() const { return screen()->placeholder()->openButton(); }
};

TEST_F(CutterScreenTest, ShowsThePlaceholderUntilAFileIsOpenThenTheEditor)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->viewModel(), &cutter());
    EXPECT_EQ(screen()->currentScreen(), screen()->placeholder());
    EXPECT_EQ(screen()->editor(), nullptr);

    // Kept only to compare addresses: opening a file must not replace the screen.
    const CutterView* before = screen();
    openItem(QStringLiteral("Interview.wav"));
    EXPECT_EQ(screen(), before) << "the same screen turns into the editor";
    ASSERT_NE(screen()->editor(), nullptr);
    EXPECT_EQ(screen()->currentScreen(), screen()->editor());

    // A new project gets a screen of its own, empty again.
    projects().newCommand()->execute();
    // The screen is exchanged once pending events have run, so it is looked up again afterwards.
    settle();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->viewModel(), &cutter());
    EXPECT_EQ(screen()->currentScreen(), screen()->placeholder());
}

TEST_F(CutterScreenTest, OpenChoosesAnAudioFileAndHandsItToTheCutter)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    const QUrl audio = file(QStringLiteral("voice.wav"));
    // The probe and its one retry.
    cutterRunner.thenFail(VelkError::toolRunFailed(QStringLiteral("not audio")));
    cutterRunner.thenFail(VelkError::toolRunFailed(QStringLiteral("not audio")));
    panels->script(audio);

    QTest::mouseClick(openButton(), Qt::LeftButton);

    ASSERT_EQ(panels->requests().size(), 1);
    const FakeFilePanelService::OpenRequest* request = panels->requests()[0].open();
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(request->allowedTypes.has_value());
    EXPECT_TRUE(request->allowedTypes->contains(QStringLiteral("wav")));
    EXPECT_TRUE(request->allowedTypes->contains(QStringLiteral("mp3")));
    EXPECT_EQ(panels->requests()[0].parent.data(), window.get()) << "the panel sits on the window";
    // The cutter takes it: on its recent list, then read by the tools, whose
    // failure its alert shows on this screen.
    EXPECT_EQ(cutter().recentFiles()->urls(), QList<QUrl>{audio});
    // The tool's failure arrives asynchronously, after the click has returned, so the alert is
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return cutter().alertVM()->isPresented(); }));
    ASSERT_FALSE(cutterRunner.calls().empty());
    EXPECT_EQ(cutterRunner.calls().front().tool, QStringLiteral("ffprobe"));
}

} // namespace
