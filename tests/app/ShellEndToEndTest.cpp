#include "app/support/ShellTestBench.h"

#include "app/ToolSwitch.h"

#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterItem.h"
#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkProgressVM.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractButton>
#include <QTest>

namespace {

using halyard::test::waitUntil;

// The real tools read and write; only the speaker is a fake.
class ShellEndToEndTest : public ShellTestBench
{
protected:
    void SetUp() override
    {
        if (!halyard::test::hasFfmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
    }

    void startWithRealTools()
    {
        ConverterApp::Services services;
        services.makeConverter = [](QObject* parent) { return new ConvertingViewModel(parent); };
        services.cutter.audioEngine = [this] {
            auto engine = std::make_unique<FakeAudioEngine>();
            engines.push_back(engine.get());
            return engine;
        };
        makeApp(std::move(services));
        makeWindow();
    }

    // Keys reach the window's shortcuts only while it is the active window,
    // which a sheet that came and went may have changed.
    void activate()
    {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    int segmentsInFile(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
        return int(document["document"]["item"]["segments"].toArray().size());
    }
};

TEST_F(ShellEndToEndTest, OpenEditSaveReopenAndCloseWithTheQuestions)
{
    const QString tone = halyard::test::makeMediaFixture(folder.path(), QStringLiteral("tone.wav"),
                                                         {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"});
    const QString projectPath = folder.filePath(QStringLiteral("Tone Cut.vlkcut"));
    startWithRealTools();

    // The cutter opens the file with ffprobe and ffmpeg, as its screen asks it to.
    QTest::mouseClick(window->toolSwitch()->button(ConverterApp::cutterTab), Qt::LeftButton);
    cutter().importURLs({QUrl::fromLocalFile(tone)});
    ASSERT_TRUE(waitUntil([&] { return job().item() != nullptr && !cutter().progressVM()->isPresented(); }, 30000));
    EXPECT_FALSE(job().samples().isEmpty());
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Untitled")));
    EXPECT_TRUE(window->isWindowModified());

    job().item()->addingSegment();
    panels->script(QUrl::fromLocalFile(projectPath));
    activate();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(segmentsInFile(projectPath), 2);
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Tone Cut")));
    EXPECT_FALSE(window->isWindowModified());

    // Nothing unsaved, nothing running: no question.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompter.asked.isEmpty());

    // Started again with the project handed over, as the file manager does.
    window.reset();
    app.reset();
    startWithRealTools();
    EXPECT_TRUE(window->openFiles({projectPath}).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return job().item() != nullptr && !job().samples().isEmpty(); }, 30000));
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    EXPECT_EQ(job().item()->segments().size(), 2);
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Tone Cut")));
    EXPECT_FALSE(window->isWindowModified());

    job().item()->addingSegment();
    EXPECT_TRUE(window->isWindowModified());
    prompter.answers = {"Save"};
    EXPECT_TRUE(window->close());
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("Do you want to save changes to \"Tone Cut\"?"));
    EXPECT_EQ(segmentsInFile(projectPath), 3);
}

// A project file whose segments share one id (written by hand, or by a tool
// that copied a segment): it opens with every segment separate and counts as
// changed, so closing asks, and the file stays as it was until saved.
TEST_F(ShellEndToEndTest, AProjectMendedOnOpeningIsChangedUntilSaved)
{
    const QString tone = halyard::test::makeMediaFixture(folder.path(), QStringLiteral("tone.wav"),
                                                         {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"});
    VelkMediaInfo info;
    info.format.duration = 2;
    QJsonObject item = CutterItem::create(QUrl::fromLocalFile(tone), info)->toJson().toObject();
    QJsonArray segments;
    for (const char* label : {"One", "Two", "Three"}) {
        segments.append(QJsonObject{{"id", "0F8FAD5B-D9CB-469F-A165-70867728950E"}, {"label", label},
                                    {"startTime", 0}, {"endTime", 1}, {"volume", 1e308}});
    }
    item.insert("segments", segments);
    const QByteArray content = QJsonDocument(QJsonObject{{"document", QJsonObject{{"item", item}}}}).toJson();
    const QString projectPath = folder.filePath(QStringLiteral("Mended.vlkcut"));
    QFile file(projectPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    startWithRealTools();

    EXPECT_TRUE(window->openFiles({projectPath}).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return job().item() != nullptr && !job().samples().isEmpty(); }, 30000));

    // Changed by the opening alone.
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Mended")));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_FALSE(projects().saveCommand()->isDisabled());
    ASSERT_EQ(job().item()->segments().size(), 3);
    EXPECT_EQ(job().item()->segments().first()->volume(), 2.0);
    job().item()->removingSegment(*job().item()->segments().first());
    EXPECT_EQ(job().item()->segments().size(), 2);
    prompter.answers = {"Don't Save"};
    EXPECT_TRUE(window->close());
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].message, QStringLiteral("Do you want to save changes to \"Mended\"?"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

} // namespace
