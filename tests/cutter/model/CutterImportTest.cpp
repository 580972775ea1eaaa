// Opening audio files in the cutter: into an empty project, as a new
// project, the open file again, a file that is not audio, a model that is
// replaced while a file is being read, and the tools stopped when the file's
// item is let go of.
#include "CutterViewModelTestSupport.h"

#include "services/documents/VelkRecentFiles.h"
#include "services/pipeline/VelkImporter.h"
#include "services/tools/FFMpegService.h"
#include "support/ChildProcesses.h"
#include "support/MediaFixture.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkProgressVM.h"

#include <QStandardPaths>

#include <algorithm>

#include <signal.h>

namespace {

using halyard::test::MediaFixtureFolder;
using halyard::test::waitUntil;

class CutterImportTest : public CutterViewModelFixture
{
protected:
    static void SetUpTestSuite()
    {
        if (!halyard::test::hasFfmpeg())
            return;
        files_ = std::make_unique<MediaFixtureFolder>(QHash<QString, QStringList>{
            {"two.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=2"}},
            {"one.flac", {"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=22050:duration=1"}},
            {"minute.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=60"}},
        });
        files_->write("notes.wav", "These are words, not sound.\n");
    }
    static void TearDownTestSuite() { files_.reset(); }

    void SetUp() override
    {
        CutterViewModelFixture::SetUp();
        if (!files_)
            GTEST_SKIP() << "ffmpeg is needed on PATH to make the test files";
    }

    static QUrl file(const QString& name) { return QUrl::fromLocalFile(files_->path(name)); }

    void waitForImports()
    {
        ASSERT_TRUE(waitUntil([] { return VelkImporter::runningImportCount() == 0; }, 60000));
    }

    static inline std::unique_ptr<MediaFixtureFolder> files_;
};

TEST_F(CutterImportTest, AFileOpensIntoAnEmptyProjectWithOneSelectedSegment)
{
    useRealTools();
    QList<float> shown;
    QObject::connect(vm_->progressVM(), &VelkProgressVM::valueChanged, [&](float value) { shown << value; });
    vm_->importURLs({file("two.wav")});
    waitForImports();

    const std::shared_ptr<CutterItem> item = job_->item();
    ASSERT_TRUE(item) << vm_->alertVM()->message().toStdString();
    EXPECT_EQ(item->fileURL(), file("two.wav"));
    EXPECT_EQ(item->displayTitle(), "two");
    EXPECT_NEAR(item->totalDuration(), 2.0, 0.05);
    ASSERT_EQ(item->segments().size(), 1);
    const std::shared_ptr<CutterSegment> segment = item->segments().first();
    EXPECT_EQ(segment->label(), "Segment 1");
    EXPECT_EQ(segment->startTime(), 0.0);
    EXPECT_EQ(segment->endTime(), item->totalDuration());
    EXPECT_EQ(item->selectedSegment(), segment);
    EXPECT_NEAR(job_->samples().size(), 2400, 24);
    EXPECT_TRUE(job_->isModified());
    EXPECT_EQ(shown, (QList<float>{0.0f, 1.0f}));
    EXPECT_FALSE(vm_->progressVM()->isPresented());
    EXPECT_FALSE(vm_->alertVM()->isPresented());
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{file("two.wav")});

    // Edits of the new item are followed.
    job_->markSaved();
    segment->setEndTime(1.5);
    EXPECT_TRUE(job_->isModified());
}

TEST_F(CutterImportTest, OfSeveralFilesAllAreRememberedAndOnlyTheFirstOpens)
{
    useRealTools();
    vm_->importURLs({file("two.wav"), file("one.flac"), file("notes.wav")});
    waitForImports();
    ASSERT_TRUE(job_->item());
    EXPECT_EQ(job_->item()->fileURL(), file("two.wav"));
    EXPECT_EQ(vm_->recentFiles()->urls(), (QList<QUrl>{file("notes.wav"), file("one.flac"), file("two.wav")}));
    EXPECT_FALSE(vm_->alertVM()->isPresented());
}

// The shell answers by making a new project, and with it a new model; the
// old model may be destroyed from inside its own request.
TEST_F(CutterImportTest, AnotherFileWhileOneIsOpenIsRequestedAsANewProject)
{
    const std::shared_ptr<CutterItem> open = openItem({"Intro", "Verse"});
    useRealTools();
    std::shared_ptr<CutterItem> requested;
    QList<float> samples;
    vm_->setOnRequestNewProject([&](const std::shared_ptr<CutterItem>& item, const QList<float>& waveform, quint64,
                                    const ReplacementRequests::Request&) {
        requested = item;
        samples = waveform;
        vm_.reset();
    });
    vm_->importURLs({file("one.flac")});
    ASSERT_TRUE(waitUntil([&] { return requested != nullptr; }, 60000));
    waitForImports();

    EXPECT_EQ(requested->fileURL(), file("one.flac"));
    EXPECT_EQ(requested->segments().size(), 1);
    EXPECT_NEAR(samples.size(), 1200, 12);
    EXPECT_EQ(job_->item(), open) << "the open project lost its item";
    EXPECT_EQ(open->segments().size(), 2);
    EXPECT_FALSE(job_->isModified());
}

TEST_F(CutterImportTest, TheOpenFileAgainMovesItsItemIntoTheNewProjectWithoutAProbe)
{
    const std::shared_ptr<CutterItem> open = openItem({"Intro", "Verse"});
    job_->setSamples({0.5f, 0.25f});
    std::shared_ptr<CutterItem> requested;
    QList<float> samples;
    vm_->setOnRequestNewProject([&](const std::shared_ptr<CutterItem>& item, const QList<float>& waveform, quint64,
                                    const ReplacementRequests::Request&) {
        requested = item;
        samples = waveform;
    });
    vm_->importURLs({open->fileURL()});
    ASSERT_TRUE(waitUntil([&] { return requested != nullptr; }));
    waitForImports();
    EXPECT_EQ(requested, open);
    EXPECT_EQ(samples, (QList<float>{0.5f, 0.25f}));
    EXPECT_TRUE(runner_.calls().empty()) << "the open file was probed again";
}

// The question about unsaved changes comes before the file is read; only an
// edit made after it, while the file is read, is news for the shell: the
// count of edits it is told is the one the import began with.
struct EditAroundAnImport
{
    const char* name;
    bool before;
    bool during;
};

class EditAroundAnImportTest : public CutterImportTest, public ::testing::WithParamInterface<EditAroundAnImport>
{
};

TEST_P(EditAroundAnImportTest, IsToldToTheShellOnlyWhenMadeWhileTheFileIsRead)
{
    const EditAroundAnImport& c = GetParam();
    const std::shared_ptr<CutterItem> open = openItem({"Intro", "Verse"});
    useRealTools();
    std::optional<quint64> editsAtImport;
    vm_->setOnRequestNewProject(
        [&](const std::shared_ptr<CutterItem>&, const QList<float>&, quint64 edits,
            const ReplacementRequests::Request&) { editsAtImport = edits; });
    if (c.before)
        open->segments().first()->setLabel("Before");
    vm_->importURLs({file("one.flac")});
    if (c.during)
        open->segments().first()->setLabel("During");
    ASSERT_TRUE(waitUntil([&] { return editsAtImport.has_value(); }, 60000));
    waitForImports();
    EXPECT_EQ(job_->editCount() != *editsAtImport, c.during);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditAroundAnImportTest,
                         ::testing::Values(EditAroundAnImport{"None", false, false},
                                           EditAroundAnImport{"BeforeTheQuestion", true, false},
                                           EditAroundAnImport{"WhileTheFileIsRead", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterImportTest, WithoutTheShellsAnswerAnotherFileReplacesTheItem)
{
    const std::shared_ptr<CutterItem> open = openItem({"Intro"});
    useRealTools();
    vm_->importURLs({file("one.flac")});
    waitForImports();
    ASSERT_TRUE(job_->item());
    EXPECT_EQ(job_->item()->fileURL(), file("one.flac"));
    EXPECT_TRUE(job_->isModified());
    job_->markSaved();
    open->segments()[0]->setLabel("the old item");
    EXPECT_FALSE(job_->isModified()) << "the replaced item is still followed";
}

TEST_F(CutterImportTest, AFileThatIsNotAudioIsReportedAndChangesNothing)
{
    useRealTools();
    vm_->importURLs({file("notes.wav")});
    waitForImports();
    EXPECT_FALSE(job_->item());
    EXPECT_FALSE(job_->isModified());
    EXPECT_FALSE(vm_->progressVM()->isPresented());
    ASSERT_TRUE(vm_->alertVM()->isPresented());
    EXPECT_EQ(vm_->alertVM()->title(), "Import Failed");
    const QString message = vm_->alertVM()->message();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(cutterLog(), QStringList{"[Cutter] Import failed: " + message});
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{file("notes.wav")});
}

// The tools in a folder of their own while it lives, each recording its
// process id as it starts: ffmpeg reads no faster than the audio plays, and
// ffprobe either answers at once or never.
class SlowTools
{
public:
    explicit SlowTools(bool probeAnswers)
        : saved_(FFMpegService::toolDirectoryURL())
    {
        EXPECT_TRUE(folder_.isValid());
        const QByteArray recording = "echo $$ >> '" + record().toUtf8() + "'\n";
        const QByteArray ffprobe = QStandardPaths::findExecutable("ffprobe").toUtf8();
        write("ffprobe", probeAnswers ? "exec '" + ffprobe + "' \"$@\"" : recording + "exec sleep 600");
        write("ffmpeg", recording + "exec '" + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' -re \"$@\"");
        FFMpegService::setToolDirectoryURL(QUrl::fromLocalFile(folder_.path()));
    }
    ~SlowTools() { FFMpegService::setToolDirectoryURL(saved_); }

    QString record() const { return folder_.filePath("started"); }
    void killAll() const
    {
        for (const qint64 pid : halyard::test::recordedPids(record())) {
            if (halyard::test::processRuns(pid))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
    bool anyRunning() const
    {
        const QList<qint64> pids = halyard::test::recordedPids(record());
        return std::any_of(pids.begin(), pids.end(), [](qint64 pid) { return halyard::test::processRuns(pid); });
    }

private:
    void write(const QString& name, const QByteArray& body)
    {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QTemporaryDir folder_;
    const std::optional<QUrl> saved_;
};

struct LetGo
{
    const char* name;
    bool duringWaveform; // else during the probe
    bool modelReplaced;  // else the item's future is cancelled, as an import does
};

// Whichever of its tools is under way ends once the item being made is let
// go of: by the import, which cancels its future, or with the model.
TEST_F(CutterImportTest, AnItemLetGoOfStopsItsProbeAndItsWaveform)
{
    const LetGo cases[] = {
        {"the import lets go during the probe", false, false},
        {"the import lets go during the waveform", true, false},
        {"the model is replaced during the probe", false, true},
        {"the model is replaced during the waveform", true, true},
    };
    for (const LetGo& c : cases) {
        SCOPED_TRACE(c.name);
        const SlowTools tools(c.duringWaveform);
        useRealTools();
        QFuture<CutterViewModel::Item> item;
        if (c.modelReplaced)
            vm_->importURLs({file("minute.wav")});
        else
            item = vm_->createItem(file("minute.wav"));
        ASSERT_TRUE(waitUntil([&] { return !halyard::test::recordedPids(tools.record()).isEmpty(); }, 30000));
        if (c.modelReplaced)
            vm_.reset();
        else
            item.cancel();
        // Far beyond the second a child gets to end, far below the minute
        // the tool would run.
        if (!waitUntil([&] { return !tools.anyRunning(); }, 10000)) {
            ADD_FAILURE() << "a tool outlived the item";
            tools.killAll();
        }
        EXPECT_TRUE(waitUntil([&] { return item.isFinished() && VelkImporter::runningImportCount() == 0; }));
        EXPECT_FALSE(job_->item());
    }
}

TEST_F(CutterImportTest, AModelReplacedWhileAFileIsReadIsLeftAlone)
{
    runner_.thenHold();    // the probe
    runner_.thenPrintError({}); // its second try, with the audio streams alone
    vm_->importURLs({placeholderFile("long.wav")});
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));
    vm_.reset();
    runner_.release();
    waitForImports();
    EXPECT_FALSE(job_->item());
    EXPECT_TRUE(job_->samples().isEmpty());
    EXPECT_TRUE(cutterLog().isEmpty());
}

} // namespace
