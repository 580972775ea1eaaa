// Exports from the view model: the checks before it, the names of the files,
// one file per segment written one after another, the merged file, failures
// on the way, a format changed and a model replaced while it runs. ffmpeg's runs are scripted;
// each leaves the empty file the run claimed.
#include "CutterViewModelTestSupport.h"

#include "core/VelkError.h"
#include "cutter/model/CutterExportRun.h"
#include "services/documents/VelkOutputFolder.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkProgressVM.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <cstdio>

namespace {

using halyard::test::waitUntil;

class CutterExportTest : public CutterViewModelFixture
{
protected:
    // Without a name this is the output folder itself.
    QString out(const QString& name = {}) const { return QDir(path("out")).filePath(name); }

    void chooseFolder()
    {
        ASSERT_TRUE(QDir().mkpath(out()));
        vm_->outDir()->setUrl(QUrl::fromLocalFile(out()));
    }

    // Waits for either outcome, so a failed export ends the wait at once and not at the timeout.
    // The ASSERT leaves only this helper, so the tests still check which outcome came.
    void waitForTheResult()
    {
        ASSERT_TRUE(waitUntil([&] { return vm_->isPresentedExportSuccess() || vm_->isPresentedExportFailure(); }));
    }

    // The file names the runs wrote, in order.
    QStringList writtenNames() const
    {
        QStringList names;
        // The output is the last argument but one and starts with "file:", the five characters
        // that mid(5) cuts off. "file:/tmp/out/A.mp3" gives "A.mp3".
        for (const ScriptedToolRunner::Call& call : runner_.calls())
            names << QFileInfo(call.arguments.at(call.arguments.size() - 2).mid(5)).fileName();
        return names;
    }

    static QStringList namesOf(const QList<QUrl>& urls)
    {
        QStringList names;
        for (const QUrl& url : urls)
            names << lastPathComponent(url);
        return names;
    }

    // Opening for writing creates the file, empty, or empties one that is there.
    void touch(const QString& file)
    {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
};

// Declared ahead because the two types need each other: Precondition holds a function that takes
// the fixture, and the fixture takes Precondition as its parameter.
class ExportPreconditionTest;

// One state of the model before an export, and the alert it should lead to.
struct Precondition
{
    const char* name;
    std::function<void(ExportPreconditionTest&)> setUp;
    const char* message; // nullptr: the export goes on
};

// The set-up functions are lambdas outside the class, so the protected helpers they call are made
// public here, and model() lends them the view model.
class ExportPreconditionTest : public CutterExportTest, public ::testing::WithParamInterface<Precondition>
{
public:
    using CutterExportTest::chooseFolder;
    using CutterExportTest::openItem;
    using CutterExportTest::path;
    using CutterExportTest::touch;
    CutterViewModel& model() { return *vm_; }
};

TEST_P(ExportPreconditionTest, AreCheckedInOrder)
{
    const Precondition& c = GetParam();
    c.setUp(*this);
    // An answer is queued only where the export should reach the tool. In the other cases no run
    // may happen at all.
    if (!c.message)
        runner_.thenPrintError({});
    vm_->exportSegments();

    // A failed check shows its alert before exportSegments returns, so this branch has nothing to
    // wait for.
    if (c.message) {
        EXPECT_TRUE(vm_->alertVM()->isPresented());
        EXPECT_EQ(vm_->alertVM()->title(), "Cannot Export");
        EXPECT_EQ(vm_->alertVM()->message(), QString::fromUtf8(c.message));
        EXPECT_FALSE(vm_->progressVM()->isPresented());
        EXPECT_TRUE(runner_.calls().empty());
        EXPECT_TRUE(cutterLog().isEmpty()) << "a failed check was logged";
        return;
    }
    waitForTheResult();
    EXPECT_TRUE(vm_->isPresentedExportSuccess()) << vm_->exportFailureError().toStdString();
    EXPECT_FALSE(vm_->alertVM()->isPresented());
}

// The cases follow the order of the checks: file, segments, folder. The case without segments has
// no folder either, so its message shows which check comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportPreconditionTest,
    ::testing::Values(
        Precondition{"NoFile", [](auto&) {}, "No file opened."},
        Precondition{"NoSegmentsComesBeforeTheFolder", [](auto& t) { t.openItem({}); },
                     "No segments to export. Create at least one segment first."},
        Precondition{"NoFolder", [](auto& t) { t.openItem({"A"}); },
                     "Output directory not set. Please select an output folder first."},
        Precondition{"AFolderThatCannotBeMadeAgain",
                     [](auto& t) {
                         t.openItem({"A"});
                         // A plain file stands where the parent folder would have to be, so the
                         // output folder cannot be created below it.
                         t.touch(t.path("blocker"));
                         t.model().outDir()->setUrl(QUrl::fromLocalFile(t.path("blocker/out")));
                     },
                     "Output directory not set. Please select an output folder first."},
        Precondition{"AFolderThatWentIsMadeAgain",
                     [](auto& t) {
                         t.openItem({"A"});
                         // Neither "gone" nor "gone/out" exists, and the export has to create both
                         // before it writes.
                         t.model().outDir()->setUrl(QUrl::fromLocalFile(t.path("gone/out")));
                     },
                     nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterExportTest, OneFilePerSegmentNamedByLabelOrPosition)
{
    const std::shared_ptr<CutterItem> item = openItem({"Intro", "", "Intro"});
    chooseFolder();
    touch(out("Intro.mp3"));
    for (int i = 0; i < 3; ++i)
        runner_.thenPrintError({});
    vm_->exportSegments();
    EXPECT_TRUE(vm_->progressVM()->isPresented());
    waitForTheResult();

    ASSERT_TRUE(vm_->isPresentedExportSuccess()) << vm_->exportFailureError().toStdString();
    // Intro.mp3 is already in the folder, so the first segment becomes "Intro 1". The empty label
    // falls back to its position, counted from one. The third finds both "Intro" and "Intro 1"
    // taken and becomes "Intro 2".
    const QStringList expected{"Intro 1.mp3", "segment_2.mp3", "Intro 2.mp3"};
    EXPECT_EQ(writtenNames(), expected);
    EXPECT_EQ(namesOf(vm_->exportedFiles()), expected);
    for (const QUrl& file : vm_->exportedFiles()) {
        EXPECT_EQ(QFileInfo(file.toLocalFile()).absolutePath(), QFileInfo(out()).absoluteFilePath());
        EXPECT_TRUE(QFile::exists(file.toLocalFile()));
    }
    // Each run seeks to its own segment.
    const std::vector<ScriptedToolRunner::Call> calls = runner_.calls();
    // The segments start at 0, 1 and 2 seconds, so each run's seek time equals its index.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].arguments.at(calls[i].arguments.indexOf("-ss") + 1), QStringLiteral("%1.000").arg(i));
    EXPECT_FALSE(vm_->progressVM()->isPresented());
    EXPECT_EQ(item->progress(), 1.0f);
    EXPECT_TRUE(job_->isModified());
    // The arrow is followed by the folder's name alone, not its path, and the log gets two lines
    // for the export however many files it writes.
    EXPECT_EQ(cutterLog(),
              (QStringList{"[Cutter] Export started: take, mode=perSegment, segments=3, format=mp3 \u2192 out",
                           "[Cutter] Export finished: take"}));
}

TEST_F(CutterExportTest, HostileLabelsStayInsideTheFolder)
{
    // Labels that would climb out of the folder, name the folder itself, open a subfolder or break
    // a line. Slashes and the newline become underscores, while a lone dot is no usable name and
    // falls back to the position, segment_2.
    openItem({"../../escape", ".", "a/b", QString("x\ny")});
    chooseFolder();
    for (int i = 0; i < 4; ++i)
        runner_.thenPrintError({});
    vm_->exportSegments();
    waitForTheResult();
    ASSERT_TRUE(vm_->isPresentedExportSuccess()) << vm_->exportFailureError().toStdString();
    EXPECT_EQ(namesOf(vm_->exportedFiles()), (QStringList{".._.._escape.mp3", "segment_2.mp3", "a_b.mp3", "x_y.mp3"}));
    // Hidden files are counted as well because ".._.._escape.mp3" starts with a dot and would be
    // left out of the list on Unix.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
    EXPECT_FALSE(QFile::exists(path("escape.mp3")));
    EXPECT_FALSE(QDir(out("a")).exists());
}

// A segment's name and times are read when its turn comes.
TEST_F(CutterExportTest, EachSegmentIsReadWhenItsTurnComes)
{
    const std::shared_ptr<CutterItem> item = openItem({"First", "Second"});
    chooseFolder();
    // The first run is parked, which leaves time to change the second segment after the export has
    // begun but before its turn.
    runner_.thenHold();
    runner_.thenPrintError({});
    vm_->exportSegments();
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));
    item->segments()[1]->setLabel("Renamed");
    item->segments()[1]->setStartTime(4.5);
    item->segments()[1]->setEndTime(6);
    runner_.release();
    waitForTheResult();
    EXPECT_EQ(writtenNames(), (QStringList{"First.mp3", "Renamed.mp3"}));
    const QStringList second = runner_.calls().at(1).arguments;
    EXPECT_EQ(second.at(second.indexOf("-ss") + 1), "4.500");
    // The end is given relative to the seek: 6 - 4.5 = 1.5 seconds, not the 6 set on the segment.
    EXPECT_EQ(second.at(second.indexOf("-to") + 1), "1.500");
}

// One way for segment B to fail after A was written. The run count includes A's run, so 1 means
// that the tool was never started for B.
struct Failure
{
    const char* name;
    std::function<void(CutterItem&, ScriptedToolRunner&)> setUp;
    size_t runs;
    const char* reason; // part of the failure text
};

class ExportFailureTest : public CutterExportTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(ExportFailureTest, StopsThereAndKeepsTheFilesWrittenBefore)
{
    const Failure& c = GetParam();
    const std::shared_ptr<CutterItem> item = openItem({"A", "B", "C", "D"});
    chooseFolder();
    const QList<QUrl> earlier{QUrl::fromLocalFile("/earlier/export.mp3")};
    // A list from an earlier export. A failed export must leave it alone, even though A.mp3 was
    // written; the path is only compared and need not exist.
    vm_->setExportedFiles(earlier);
    // Queued before the case's own set-up so that the first answer goes to A and any scripted
    // failure to B.
    runner_.thenPrintError({}); // A
    c.setUp(*item, runner_);
    vm_->exportSegments();
    waitForTheResult();

    ASSERT_TRUE(vm_->isPresentedExportFailure());
    EXPECT_FALSE(vm_->isPresentedExportSuccess());
    EXPECT_FALSE(vm_->progressVM()->isPresented());
    EXPECT_TRUE(vm_->exportFailureError().contains(QString::fromUtf8(c.reason)))
        << vm_->exportFailureError().toStdString();
    EXPECT_EQ(vm_->exportedFiles(), earlier);
    EXPECT_EQ(runner_.calls().size(), c.runs);
    EXPECT_TRUE(QFile::exists(out("A.mp3")));
    EXPECT_FALSE(QFile::exists(out("B.mp3")));
    EXPECT_FALSE(QFile::exists(out("C.mp3")));
    // One of four segments was finished, and the progress stays there instead of going on to 1 or
    // back to 0.
    EXPECT_EQ(item->progress(), 0.25f);
    EXPECT_EQ(cutterLog().last(), "[Cutter] Export failed: take \u2014 " + vm_->exportFailureError());
}

// The tool's own failure needs a second run. The two bad segments are refused before the tool
// starts: one runs from 12 to 14 in a ten-second file, and the other starts at 1 and is made to
// end at 1 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailureTest,
    ::testing::Values(
        Failure{"TheToolFails",
                [](CutterItem&, ScriptedToolRunner& runner) {
                    runner.thenFail(VelkError::toolRunFailed("ffmpeg: No space left on device"));
                },
                2, "No space left on device"},
        Failure{"ASegmentPastTheEnd",
                [](CutterItem& item, auto&) {
                    item.segments()[1]->setStartTime(12);
                    item.segments()[1]->setEndTime(14);
                },
                1, "outside the file"},
        Failure{"ASegmentOfNoLength", [](CutterItem& item, auto&) { item.segments()[1]->setEndTime(1); }, 1,
                "has no length"}),
    [](const auto& info) { return std::string(info.param.name); });

// What takes a name the export picked as free, after the pick and before the
// file is written there, as a watcher renaming a prepared entry over it would.
struct Taker
{
    const char* name;
    bool isLink; // to a file elsewhere; otherwise a file of its own
    const char* reason;
};

class PickedNameTakenTest : public CutterExportTest, public ::testing::WithParamInterface<Taker>
{
protected:
    // The marker text makes an unreadable file fail the comparison visibly, where empty bytes
    // could pass for an empty file.
    static QByteArray contentOf(const QString& file)
    {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("(unreadable)");
    }

    static void write(const QString& file, const QByteArray& content)
    {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(content);
    }
};

TEST_P(PickedNameTakenTest, IsNeverWrittenOverAndTheFailureNamesTheFile)
{
    const Taker& c = GetParam();
    openItem({"A", "B"});
    chooseFolder();
    const QString victim = path("victim.mp3");
    // Lies outside the output folder. Writing through the link would change this file, so its
    // content is compared at the end.
    write(victim, "a file of someone else's");
    // Made in full beforehand, so that taking the name is a single rename with no half-written
    // state in between.
    const QString prepared = path("prepared");
    if (c.isLink)
        ASSERT_TRUE(QFile::link(victim, prepared));
    else
        write(prepared, "a file that took the name");
    // Runs once the export has claimed its name.
    runner_.then(ScriptedToolRunner::PlainAnswer([&](const QStringList& arguments) {
        // The name is read from the run's own arguments, so the test takes exactly the one the
        // export picked.
        const QString taken = out(QFileInfo(arguments.at(arguments.size() - 2).mid(5)).fileName());
        // std::rename is used because it replaces an existing file on POSIX systems, while
        // QFile::rename refuses to. It also moves a link itself and not the file the link points
        // to.
        EXPECT_EQ(std::rename(QFile::encodeName(prepared).constData(), QFile::encodeName(taken).constData()), 0);
        return ToolOutput{};
    }));
    vm_->exportSegments();
    waitForTheResult();

    ASSERT_TRUE(vm_->isPresentedExportFailure());
    EXPECT_TRUE(vm_->exportFailureError().contains(QString::fromUtf8(c.reason)))
        << vm_->exportFailureError().toStdString();
    // B is never begun once A has failed.
    EXPECT_EQ(runner_.calls().size(), 1u);
    EXPECT_EQ(contentOf(victim), "a file of someone else's");
    if (c.isLink)
        EXPECT_TRUE(QFileInfo(out("A.mp3")).isSymLink());
    else
        EXPECT_EQ(contentOf(out("A.mp3")), "a file that took the name");
    // Hidden and system entries are listed too, so a working file left behind would show up. Only
    // the entry that took the name may remain.
    EXPECT_EQ(QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"A.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PickedNameTakenTest,
                         ::testing::Values(Taker{"AFile", false, "Output file already exists: A.mp3"},
                                           Taker{"ALink", true,
                                                 "The file “A.mp3” couldn’t be saved because its name is taken by a "
                                                 "link."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterExportTest, MergedIntoOneFileNamedAfterTheSource)
{
    // The source is a .flac and the output a .wav, so the merged name must take its base from the
    // source and its extension from the chosen format.
    const std::shared_ptr<CutterItem> item = openItem({"A", "B", "C"}, 10, "song.flac");
    VelkMediaFormat wav;
    wav.formatID = VelkFormatID::wav;
    wav.codecID = VelkCodecID::pcm_s16le;
    item->setOutputFormat(wav);
    item->setExportMode(CutterExportMode::merged);
    chooseFolder();
    // Two answers for two exports: merging takes one run of the tool, however many segments there
    // are.
    runner_.thenPrintError({});
    runner_.thenPrintError({});

    vm_->exportSegments();
    waitForTheResult();
    ASSERT_TRUE(vm_->isPresentedExportSuccess()) << vm_->exportFailureError().toStdString();
    EXPECT_EQ(namesOf(vm_->exportedFiles()), QStringList{"song_segmentedMerged.wav"});
    const QStringList arguments = runner_.calls().front().arguments;
    const QString graph = arguments.at(arguments.indexOf("-filter_complex") + 1);
    // n counts the pieces that ffmpeg's concat filter joins, here one for each of the three
    // segments.
    EXPECT_TRUE(graph.contains("concat=n=3")) << graph.toStdString();
    EXPECT_EQ(item->progress(), 1.0f);

    // A second export finds the name taken.
    vm_->setPresentedExportSuccess(false);
    // The success flag had to be cleared before this call, or the wait below would return on the
    // first export's result.
    vm_->exportSegments();
    waitForTheResult();
    EXPECT_EQ(namesOf(vm_->exportedFiles()), QStringList{"song_segmentedMerged 1.wav"});
    EXPECT_EQ(runner_.calls().size(), 2u);
    EXPECT_EQ(cutterLog().first(), "[Cutter] Export started: song, mode=merged, segments=3, format=wav \u2192 out");
}

// The project is replaced while the export runs: the export is the user's
// order and goes on to its end; only its sheets went with the model.
TEST_F(CutterExportTest, AModelReplacedMidExportWritesEveryFileAndLogsItsEnd)
{
    openItem({"A", "B", "C"});
    chooseFolder();
    // A completes, B is held while the model goes, and C is still to come. That covers a file
    // already written, one under way and one not yet begun.
    runner_.thenPrintError({});
    runner_.thenHold();
    runner_.thenPrintError({});
    vm_->exportSegments();
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));
    vm_.reset();
    // Waits 300 ms on a condition that is never true, so a stop caused by the model's end would
    // have time to reach the held run.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(runner_.holding(), 1) << "the run stopped with its model";
    runner_.release();
    // The result flags went with the model, so the log is what tells the end: one line for the
    // start and one for the finish.
    ASSERT_TRUE(waitUntil([&] { return cutterLog().size() == 2; })) << cutterLog().join('\n').toStdString();

    EXPECT_EQ(writtenNames(), (QStringList{"A.mp3", "B.mp3", "C.mp3"}));
    for (const QString& name : QStringList{"A.mp3", "B.mp3", "C.mp3"})
        EXPECT_TRUE(QFile::exists(out(name))) << name.toStdString();
    EXPECT_EQ(cutterLog().last(), "[Cutter] Export finished: take");
}

// A stop reaches the tool under way there and then, rather than at its next
// tick; the file written before stays and no further file is begun.
TEST_F(CutterExportTest, AStopEndsTheToolUnderWayAtOnce)
{
    // The run is driven directly, without a view model, because the test needs to call stop()
    // itself.
    const std::shared_ptr<CutterItem> item = openItem({"A", "B", "C"});
    chooseFolder();
    runner_.thenPrintError({});
    runner_.thenHold();
    CutterExportRun run(item, QUrl::fromLocalFile(out()), runner_);
    // Attached before the start so that no signal can be missed.
    QSignalSpy stopped(&run, &CutterExportRun::stopped);
    run.start();
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));

    run.stop();
    // Checked straight after stop(), with no wait in between, so the tool must already have ended
    // when the call returns.
    EXPECT_EQ(runner_.holding(), 0) << "the tool still runs after the stop";
    ASSERT_TRUE(waitUntil([&] { return stopped.size() == 1; }));
    // Shows how the run ended: by the stop itself, not by a tick that was told to give up.
    EXPECT_EQ(runner_.stoppedByTick(), 0);
    // B appears because its run had been given its output file before the stop; C was never begun.
    EXPECT_EQ(writtenNames(), (QStringList{"A.mp3", "B.mp3"}));
    EXPECT_TRUE(QFile::exists(out("A.mp3")));
    EXPECT_FALSE(QFile::exists(out("B.mp3"))) << "the stopped file is not removed";
}

TEST_F(CutterExportTest, AModelReplacedBeforeAFailureStillLogsIt)
{
    openItem({"A", "B"});
    chooseFolder();
    // A is held until the model is gone, so B's failure comes when no view model is left to show
    // it. The log line is then the remaining trace of it.
    runner_.thenHold();
    runner_.thenFail(VelkError::toolRunFailed("ffmpeg: No space left on device"));
    vm_->exportSegments();
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));
    vm_.reset();
    runner_.release();
    // The start and the failure make two lines. A.mp3 was complete before the failure and must
    // still be there.
    ASSERT_TRUE(waitUntil([&] { return cutterLog().size() == 2; })) << cutterLog().join('\n').toStdString();
    EXPECT_TRUE(cutterLog().last().startsWith("[Cutter] Export failed: take \u2014 "));
    EXPECT_TRUE(cutterLog().last().contains("No space left on device")) << cutterLog().last().toStdString();
    EXPECT_TRUE(QFile::exists(out("A.mp3")));
}

// A new container picked while the files are written: every file of the
// export keeps the format and the folder it started with.
TEST_F(CutterExportTest, AFormatOrFolderPickedMidExportWaitsForTheNextExport)
{
    const std::shared_ptr<CutterItem> item = openItem({"A", "B"});
    chooseFolder();
    // A is held so that both changes fall between the two files. If the export read the settings
    // again for each file, B would come out as FLAC in the other folder.
    runner_.thenHold();
    runner_.thenPrintError({});
    vm_->exportSegments();
    ASSERT_TRUE(waitUntil([&] { return runner_.holding() == 1; }));
    item->setOutputFormat(VelkMediaFormat::firstChoicesFor(VelkFormatID::flac_f));
    // The new folder really exists, so a B.mp3 missing from it cannot be put down to a folder that
    // could not be used.
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    vm_->outDir()->setUrl(QUrl::fromLocalFile(path("elsewhere")));
    runner_.release();
    waitForTheResult();

    ASSERT_TRUE(vm_->isPresentedExportSuccess()) << vm_->exportFailureError().toStdString();
    EXPECT_EQ(writtenNames(), (QStringList{"A.mp3", "B.mp3"}));
    // The extension alone would not prove the format, so the encoder given to each run is checked
    // as well.
    for (const ScriptedToolRunner::Call& call : runner_.calls())
        EXPECT_EQ(call.arguments.at(call.arguments.indexOf("-c:a") + 1), "libmp3lame");
    EXPECT_TRUE(QFile::exists(out("B.mp3")));
}

} // namespace
