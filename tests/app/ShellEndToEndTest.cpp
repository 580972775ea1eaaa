#include "app/support/ShellTestBench.h"

#include "app/AppMenus.h"
#include "app/TerminationSignals.h"
#include "app/ToolSwitch.h"

#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/MediaProbe.h"
#include "support/ChildProcesses.h"
#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkPromptVM.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractButton>
#include <QTest>

#include <csignal>
#include <optional>

namespace {

using halyard::test::processExists;
using halyard::test::recordedPids;
using halyard::test::waitUntil;

// The real ffmpeg and ffprobe behind stand-ins that note each run's process
// id, and that hold a run naming a file whose name has "held" in it until
// release(): a long read or export, at the test's pace.
class HeldTools
{
public:
    HeldTools()
        : saved_(FFMpegService::toolDirectoryURL())
    {
        EXPECT_TRUE(folder_.isValid());
        for (const char* tool : {"ffmpeg", "ffprobe"}) {
            const QString real = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            EXPECT_FALSE(real.isEmpty()) << tool;
            const QString script = QStringLiteral("#!/bin/sh\n"
                                                  "echo $$ >> '%1'\n"
                                                  "case \"$*\" in *held*)\n"
                                                  "  while [ ! -e '%2' ]; do sleep 0.02; done ;;\n"
                                                  "esac\n"
                                                  "exec '%3' \"$@\"\n")
                                       .arg(record(), folder_.filePath(QStringLiteral("release")), real);
            QFile file(folder_.filePath(QString::fromLatin1(tool)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(script.toUtf8());
            file.close();
            EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        FFMpegService::setToolDirectoryURL(QUrl::fromLocalFile(folder_.path()));
    }
    ~HeldTools()
    {
        release();
        FFMpegService::setToolDirectoryURL(saved_);
    }

    void release()
    {
        QFile file(folder_.filePath(QStringLiteral("release")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The runs started, in order.
    QList<qint64> runs() const { return recordedPids(record()); }

private:
    QString record() const { return folder_.filePath(QStringLiteral("runs")); }

    QTemporaryDir folder_;
    std::optional<QUrl> saved_;
};

VelkMediaInfo probed(const QString& path)
{
    const QFuture<VelkMediaInfo> probe = FFMpegService::mediaInfo(QUrl::fromLocalFile(path));
    EXPECT_TRUE(waitUntil([&] { return probe.isFinished(); }, 30000));
    return probe.result();
}

// A project file of one item over the audio file.
QString writeProject(const QString& path, const QString& audio)
{
    const QJsonObject item = CutterItem::create(QUrl::fromLocalFile(audio), probed(audio))->toJson().toObject();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"document", QJsonObject{{"item", item}}}}).toJson());
    return path;
}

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

// Ctrl+Q or a termination signal while the cutter writes an export: the
// question comes first. "Stop & Close" stops ffmpeg, leaves no half-written
// file and no child, and closes; "Keep Exporting" lets the export finish.
TEST_F(ShellEndToEndTest, QuittingDuringACutterExportAsksFirst)
{
    enum class Quit { ctrlQ, terminationSignal };
    struct Case
    {
        const char* name;
        Quit quit;
        QString answer;
    };
    const QList<Case> cases{
        {"ctrl+q, stop and close", Quit::ctrlQ, "Stop & Close"},
        {"ctrl+q, keep exporting", Quit::ctrlQ, "Keep Exporting"},
        {"sigterm, stop and close", Quit::terminationSignal, "Stop & Close"},
        {"sigterm, keep exporting", Quit::terminationSignal, "Keep Exporting"},
    };
    const QString tone = halyard::test::makeMediaFixture(folder.path(), QStringLiteral("held tone.wav"),
                                                         {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"});
    const VelkMediaInfo info = probed(tone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        startWithRealTools();
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::terminationRequested, window.get(), &QWidget::close);
        HeldTools tools;
        const std::shared_ptr<CutterItem> item = CutterItem::create(QUrl::fromLocalFile(tone), info);
        item->addingSegment();
        job().setItem(item);
        job().markSaved();
        const QString out = folder.filePath(QStringLiteral("out %1").arg(int(&c - cases.data())));
        ASSERT_TRUE(QDir().mkpath(out));
        cutter().outDir()->setUrl(QUrl::fromLocalFile(out));
        cutter().exportSegments();
        ASSERT_TRUE(waitUntil([&] { return tools.runs().size() == 1; }, 30000));
        const qint64 export_ = tools.runs().first();
        prompter.holding = true;

        if (c.quit == Quit::ctrlQ)
            window->menus()->quitAction()->trigger();
        else
            ::raise(SIGTERM);

        ASSERT_TRUE(waitUntil([&] { return prompter.heldCount() == 1; }));
        EXPECT_EQ(prompter.asked[0].message, QStringLiteral("Export tasks are still running"));
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(prompter.answerHeld(c.answer));

        if (c.answer == QStringLiteral("Stop & Close")) {
            EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 10000));
            EXPECT_FALSE(processExists(export_)) << "ffmpeg outlived the close";
            EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList()) << "a half-written file was left";
            EXPECT_FALSE(cutter().isPresentedExportSuccess());
        } else {
            settle();
            EXPECT_TRUE(window->isVisible());
            tools.release();
            ASSERT_TRUE(waitUntil([&] { return cutter().isPresentedExportSuccess(); }, 30000))
                << cutter().exportFailureError().toStdString();
            const QStringList written = QDir(out).entryList(QDir::Files);
            ASSERT_EQ(written.size(), 1);
            EXPECT_GT(QFileInfo(QDir(out).filePath(written.first())).size(), 1000);
            EXPECT_TRUE(window->isVisible());
        }
    }
}

// Two projects handed over one after the other, as two double clicks in the
// file manager: the older one's waveform takes long, the newer is on screen
// and edited by the time the older's would be ready. The newer stays.
TEST_F(ShellEndToEndTest, AnOlderProjectHandedOverNeverReplacesANewerOneThatWasEdited)
{
    const QString older = writeProject(
        folder.filePath(QStringLiteral("Older.vlkcut")),
        halyard::test::makeMediaFixture(folder.path(), QStringLiteral("held older.wav"),
                                        {"-f", "lavfi", "-i", "sine=frequency=220:duration=2"}));
    const QString newer = writeProject(
        folder.filePath(QStringLiteral("Newer.vlkcut")),
        halyard::test::makeMediaFixture(folder.path(), QStringLiteral("newer.wav"),
                                        {"-f", "lavfi", "-i", "sine=frequency=880:duration=1"}));
    startWithRealTools();
    HeldTools tools;

    EXPECT_TRUE(window->openFiles({older}).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return tools.runs().size() == 1; }, 30000));
    const qint64 olderWaveform = tools.runs().first();
    EXPECT_TRUE(window->openFiles({newer}).isEmpty());
    ASSERT_TRUE(waitUntil(
        [&] { return projects().currentFileURL() == QUrl::fromLocalFile(newer) && !job().samples().isEmpty(); },
        30000));
    job().item()->addingSegment();
    ASSERT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Newer")));
    ASSERT_TRUE(window->isWindowModified());

    tools.release();
    // The older's reading has ended, one way or the other.
    EXPECT_TRUE(waitUntil([&] { return !processExists(olderWaveform); }, 30000));
    for (int round = 0; round < 20; ++round) {
        QThread::msleep(10);
        settle();
    }

    EXPECT_EQ(projects().currentFileURL(), QUrl::fromLocalFile(newer));
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Newer")));
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_TRUE(job().item());
    // The segment added to the newer project, which was written without any.
    EXPECT_EQ(job().item()->segments().size(), 1);
    EXPECT_FALSE(projects().progressVM()->isPresented());
    EXPECT_FALSE(projects().alertVM()->isPresented());
    EXPECT_TRUE(prompter.asked.isEmpty());
}

// A file opened in the cutter and a project handed over replace the same
// project: whichever was asked for last is what the user gets, however long
// the other takes. Both orders, each with the earlier one held at its tool
// run until the later one has landed.
TEST_F(ShellEndToEndTest, OfAFileOpenedInTheCutterAndAProjectHandedOverTheLaterWins)
{
    const QString heldAudio = halyard::test::makeMediaFixture(
        folder.path(), QStringLiteral("held long.wav"), {"-f", "lavfi", "-i", "sine=frequency=220:duration=2"});
    const QString quickAudio = halyard::test::makeMediaFixture(
        folder.path(), QStringLiteral("quick.wav"), {"-f", "lavfi", "-i", "sine=frequency=880:duration=1"});
    const QString firstAudio = halyard::test::makeMediaFixture(
        folder.path(), QStringLiteral("first.wav"), {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"});
    const QString heldProject = writeProject(folder.filePath(QStringLiteral("Held.vlkcut")), heldAudio);
    const QString quickProject = writeProject(folder.filePath(QStringLiteral("Quick.vlkcut")), quickAudio);

    enum class Order { fileThenProject, projectThenFile };
    struct Case
    {
        const char* name;
        Order order;
    };
    const Case cases[] = {
        {"a file opened in the cutter, then a project handed over", Order::fileThenProject},
        {"a project handed over, then a file opened in the cutter", Order::projectThenFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        startWithRealTools();
        app->setSelectedTab(ConverterApp::cutterTab);
        // A file in the cutter already: a second one comes as a new project.
        cutter().importURLs({QUrl::fromLocalFile(firstAudio)});
        ASSERT_TRUE(waitUntil([&] { return job().item() && !job().samples().isEmpty(); }, 30000));
        // Nothing to ask about: neither request stops at a question.
        projects().currentProject()->markSaved();
        HeldTools tools;

        QUrl expectedAudio;
        std::optional<QUrl> expectedProject;
        if (c.order == Order::fileThenProject) {
            cutter().importURLs({QUrl::fromLocalFile(heldAudio)});
            ASSERT_TRUE(waitUntil([&] { return tools.runs().size() == 1; }, 30000));
            EXPECT_TRUE(window->openFiles({quickProject}).isEmpty());
            expectedAudio = QUrl::fromLocalFile(quickAudio);
            expectedProject = QUrl::fromLocalFile(quickProject);
        } else {
            EXPECT_TRUE(window->openFiles({heldProject}).isEmpty());
            ASSERT_TRUE(waitUntil([&] { return tools.runs().size() == 1; }, 30000));
            cutter().importURLs({QUrl::fromLocalFile(quickAudio)});
            expectedAudio = QUrl::fromLocalFile(quickAudio);
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                settle();
                return job().item() && job().item()->fileURL() == expectedAudio && !job().samples().isEmpty();
            },
            30000));
        const qint64 heldRun = tools.runs().first();

        tools.release();
        // The earlier one's run has ended, one way or the other.
        EXPECT_TRUE(waitUntil([&] { return !processExists(heldRun); }, 30000));
        for (int round = 0; round < 20; ++round) {
            QThread::msleep(10);
            settle();
        }
        ASSERT_TRUE(job().item());
        EXPECT_EQ(job().item()->fileURL(), expectedAudio);
        EXPECT_EQ(projects().currentFileURL(), expectedProject);
        EXPECT_FALSE(projects().savePromptVM()->isPresented());
        EXPECT_FALSE(projects().progressVM()->isPresented());
        EXPECT_FALSE(cutter().progressVM()->isPresented());
        EXPECT_FALSE(projects().alertVM()->isPresented());
        EXPECT_TRUE(prompter.asked.isEmpty());
    }
}

} // namespace
