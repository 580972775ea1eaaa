#include "app/support/ShellTestBench.h"

#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "uikit/VelkCommandVM.h"
#include "core/VelkError.h"
#include "services/documents/VelkRecentFiles.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkAlertVM.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using halyard::test::waitUntil;

class CutterScreenTest : public ShellTestBench
{
protected:
    QLabel* fileName() const { return window->cutterScreen()->findChild<QLabel*>(QStringLiteral("cutterFileName")); }
    QPushButton* openButton() const
    {
        return window->cutterScreen()->findChild<QPushButton*>(QStringLiteral("cutterOpenButton"));
    }
};

TEST_F(CutterScreenTest, ShowsTheOpenFileOrThatThereIsNone)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    ASSERT_NE(fileName(), nullptr);
    EXPECT_EQ(fileName()->text(), QStringLiteral("No audio file"));

    openItem(QStringLiteral("Interview.wav"));
    EXPECT_EQ(fileName()->text(), QStringLiteral("Interview.wav"));

    // A new project gets a screen of its own.
    projects().newCommand()->execute();
    settle();
    EXPECT_EQ(fileName()->text(), QStringLiteral("No audio file"));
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
    EXPECT_EQ(panels->requests()[0].parent.data(), window->cutterScreen());
    // The cutter takes it: on its recent list, then read by the tools, whose
    // failure its alert shows on this screen.
    EXPECT_EQ(cutter().recentFiles()->urls(), QList<QUrl>{audio});
    EXPECT_TRUE(waitUntil([&] { return cutter().alertVM()->isPresented(); }));
    ASSERT_FALSE(cutterRunner.calls().empty());
    EXPECT_EQ(cutterRunner.calls().front().tool, QStringLiteral("ffprobe"));
}

} // namespace
