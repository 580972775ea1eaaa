// The converter with the real ffmpeg and ffprobe: files made at test time
// are imported, converted two at a time and probed back.
#include "converter/ConvertItemVM.h"
#include "converter/ConvertingViewModel.h"
#include "converter/FFMpegConversionTool.h"
#include "converter/support/ConverterMedia.h"
#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/pipeline/VelkImporter.h"
#include "services/pipeline/VelkResourceLimiter.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/ScriptedToolRunner.h"
#include "services/tools/ToolOutputText.h"
#include "support/FutureWait.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using halyard::test::waitUntil;

// Runs the converter on real tools between two temporary folders, one for the sources and one for
// the output. The view model is declared last and so destroyed first, while both folders still
// exist. Settings and the log belong to the whole process and are cleared before each test.
class ConverterEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        halyard::test::settingsStore().clear();
        halyard::test::systemLog().clear();
        ASSERT_TRUE(output.isValid());
        ASSERT_TRUE(sources.isValid());
    }

    // Takes the services by value, so that a test can replace the tool alone and keep the standard
    // probe and slots. An earlier view model is replaced.
    void makeViewModel(ConverterServices services = ConverterServices::standard())
    {
        vm = std::make_unique<ConvertingViewModel>(std::move(services));
        vm->outDir().setUrl(QUrl::fromLocalFile(output.path()));
    }

    // A copy of a fixture under a name of the test's own.
    QUrl source(const QString& fixture, const QString& name)
    {
        const QString path = QDir(sources.path()).filePath(name);
        // QFile::copy() does not overwrite, and a test that loops over cases asks for the same
        // name again.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(ConverterMedia::folder().path(fixture), path));
        return QUrl::fromLocalFile(path);
    }

    // Importing goes on in the background, so this waits until no import is left and then expects
    // an item for each file. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    void importAll(const QList<QUrl>& urls)
    {
        VelkImporter::importURLs(urls, vm.get());
        ASSERT_TRUE(waitUntil([&] { return VelkImporter::runningImportCount() == 0; }, 60000));
        ASSERT_EQ(vm->mediaList().count(), urls.size());
    }

    void convertAllAndWait()
    {
        vm->mediaList().selectAll();
        vm->convertSelected();
        // Only an upper limit can be checked, since a run may already have ended by now.
        EXPECT_LE(vm->liveRunCount(), vm->mediaList().count());
        ASSERT_TRUE(waitUntil([&] { return vm->liveRunCount() == 0; }, 120000));
        EXPECT_FALSE(vm->hasActiveExports());
    }

    // The list must not be empty: the first item is returned, next to the reported failure, when
    // no name matches.
    ConvertingItem itemNamed(const QString& fileName) const
    {
        for (const ConvertingItem& item : vm->mediaList().items()) {
            if (item.fileName() == fileName)
                return item;
        }
        ADD_FAILURE() << "no item of " << fileName.toStdString();
        return vm->mediaList().items().first();
    }

    // Gives the failures logged since the log was last cleared, in their order. Stops count as
    // well, since a cancelled run is logged with the same opening.
    QStringList failureLines() const
    {
        QStringList lines;
        for (const RecordingSystemLog::Entry& entry : halyard::test::systemLog().entries()) {
            if (entry.message.startsWith(QStringLiteral("[Converter] Export failed: ")))
                lines << entry.message;
        }
        return lines;
    }

    QTemporaryDir output;
    QTemporaryDir sources;
    std::unique_ptr<ConvertingViewModel> vm;
};

TEST_F(ConverterEndToEndTest, ThreeFilesInTwoFormatsLandInTheFolderAndProbeBackRight)
{
    makeViewModel();
    importAll({source("tone.wav", "one.wav"), source("tone.flac", "two.flac"), source("covered.mp3", "three.mp3")});
    const QStringList bases{"one", "two", "three"};
    // In the order of the sources above. The items keep that order in the list, so one index
    // serves the names, the lengths and the items.
    const double durations[] = {1.0, 1.5, 1.0};

    struct Pass { VelkFormatID container; const char* codecName; };
    for (const Pass& pass : {Pass{VelkFormatID::mp3, "mp3"}, Pass{VelkFormatID::flac_f, "flac"}}) {
        // Sets the format for the whole list before each pass. In the second pass this also makes
        // the finished items ready, without which they would not start again.
        vm->applyFormatToAll(VelkMediaFormat::firstChoicesFor(pass.container));
        convertAllAndWait();
        for (qsizetype i = 0; i < bases.size(); ++i) {
            const ConvertingItem item = vm->mediaList().items().at(i);
            ASSERT_EQ(item.state(), VelkTaskState::complete) << item.errorMessage().value_or(QString()).toStdString();
            ASSERT_FALSE(item.isFailed());
            const QString expected = QDir(output.path()).filePath(bases[i] + "." + pass.container.fileExtension());
            ASSERT_EQ(item.outputURL(), QUrl::fromLocalFile(expected));
            // The file is probed by ffprobe, so the check rests on what was written and not on
            // what the item says.
            const VelkMediaInfo probed = halyard::test::awaitFuture(FFMpegService::mediaInfo(*item.outputURL()));
            const std::optional<VelkStreamInfo> audio = probed.stream(VelkStreamType::audio);
            ASSERT_TRUE(audio.has_value());
            EXPECT_EQ(audio->codecName, QString::fromLatin1(pass.codecName)) << expected.toStdString();
            // The tolerance is needed because mp3 holds whole frames and the encoder pads the
            // sound, which makes a file slightly longer than its source.
            EXPECT_NEAR(probed.format.duration, durations[i], 0.1) << expected.toStdString();
        }
    }
    // Two passes over three files, each with its own extension, so nothing was overwritten.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files).size(), 6);
    EXPECT_TRUE(failureLines().isEmpty());

    // Converted again: the names count up instead of overwriting.
    vm->applyFormatToAll(VelkMediaFormat::firstChoicesFor(VelkFormatID::flac_f));
    convertAllAndWait();
    EXPECT_EQ(vm->mediaList().items().at(0).outputURL(), QUrl::fromLocalFile(QDir(output.path()).filePath("one 1.flac")));
}

TEST_F(ConverterEndToEndTest, FilesThatVanishedOrAreNoLongerAudioFailInTheirRowsAlone)
{
    makeViewModel();
    const QUrl good = source("tone.mp3", "good.mp3");
    const QUrl vanished = source("tone.wav", "vanished.wav");
    const QUrl spoiled = source("tone.flac", "spoiled.flac");
    importAll({good, vanished, spoiled});
    // The files are spoiled only after the import, which needs them readable to probe them. The
    // conversion is the first to notice.
    ASSERT_TRUE(QFile::remove(vanished.toLocalFile()));
    QFile text(spoiled.toLocalFile());
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write("no longer audio\n");
    // Closed before the conversion, so that the new text is on disk when ffmpeg opens the file.
    text.close();

    convertAllAndWait();
    EXPECT_FALSE(itemNamed("good.mp3").isFailed());
    EXPECT_TRUE(QFileInfo::exists(QDir(output.path()).filePath("good.mp3")));
    for (const char* name : {"vanished.wav", "spoiled.flac"}) {
        const ConvertingItem item = itemNamed(QString::fromLatin1(name));
        ASSERT_TRUE(item.isFailed()) << name;
        // The log keeps the whole text; the row shows its first and last
        // lines when it is long.
        const QString prefix = QStringLiteral("[Converter] Export failed: %1 \u2014 ").arg(item.inputFileName());
        // The prefix holds the item's own input name, so the other file's failure is filtered out
        // and exactly one line must remain.
        const QStringList logged = failureLines().filter(prefix);
        ASSERT_EQ(logged.size(), 1) << name;
        // Shortening the logged text the way the row does has to give the row's text, which ties
        // the two together without spelling out ffmpeg's message.
        EXPECT_EQ(ToolOutputText::shownFailure(logged.first().mid(prefix.size())),
                  *item.errorMessage())
            << name;
    }
    EXPECT_TRUE(itemNamed("vanished.wav").errorMessage()->contains(QStringLiteral("no such file")));
    EXPECT_TRUE(itemNamed("spoiled.flac").errorMessage()->startsWith(QStringLiteral("Tool execution failed: ")));
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files), QStringList{"good.mp3"}) << "failures leave no files";
}

TEST_F(ConverterEndToEndTest, AnOutputFolderThatIsGoneOrReadOnlyFailsEveryRow)
{
    struct Case { const char* name; bool readOnly; };
    for (const Case& c : {Case{"deleted", false}, Case{"read-only", true}}) {
        // Permissions do not hold root back, so the conversion would succeed and the case would
        // prove nothing.
        if (c.readOnly && geteuid() == 0) {
            std::cout << "[ SKIPPED  ] the read-only case: root writes into any folder\n";
            continue;
        }
        // Leaves only this case's failures to count, two for its two files.
        halyard::test::systemLog().clear();
        makeViewModel();
        importAll({source("tone.wav", "a.wav"), source("tone.mp3", "b.mp3")});
        const QString folder = QDir(output.path()).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Replaces the folder set by makeViewModel(). It is chosen while it still exists and is
        // writable, and is spoiled only afterwards, as happens to a folder picked earlier.
        vm->outDir().setUrl(QUrl::fromLocalFile(folder));
        if (c.readOnly)
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        else
            ASSERT_TRUE(QDir(folder).removeRecursively());

        convertAllAndWait();
        for (const ConvertingItem& item : vm->mediaList().items()) {
            ASSERT_TRUE(item.isFailed()) << c.name;
            EXPECT_TRUE(item.errorMessage()->contains(QStringLiteral("couldn\u2019t be created"))) << c.name;
        }
        EXPECT_EQ(failureLines().size(), 2) << c.name;
        // This concerns the deleted case alone, as the read-only folder is still there.
        EXPECT_FALSE(QFileInfo::exists(folder) && !c.readOnly) << "a deleted folder is not made again";
        // Gives the owner the right to write again. For the deleted folder there is nothing to
        // change, and the result is not looked at.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(ConverterEndToEndTest, AMissingFfmpegFailsTheRowWithTheToolsName)
{
    makeViewModel();
    importAll({source("tone.wav", "a.wav")});
    // Neither beside the program nor on the search path.
    QTemporaryDir empty;
    // PATH is changed only after the import, which needs ffprobe, and put back before the checks,
    // which may leave the test early. A failed wait inside convertAllAndWait() returns here all
    // the same, so the old value is restored then too.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    convertAllAndWait();
    qputenv("PATH", path);
    const ConvertingItem item = vm->mediaList().items().first();
    ASSERT_TRUE(item.isFailed());
    EXPECT_EQ(item.errorMessage(), QStringLiteral("Tool not found: ffmpeg"));
    EXPECT_EQ(failureLines().size(), 1);
}

// ffmpeg as it ends on a full disk, after it has begun writing.
class FullDiskRunner final : public ToolRunner
{
public:
    // Ignores the program and its arguments and runs nothing. The queued call holds its own copies
    // of the tick and the promise, because start() has returned by the time it runs.
    QFuture<ToolOutput> start(const QString&, const QStringList&, const ToolTick& tick) override
    {
        // Answered on the main thread from the event loop, as a run's end is.
        auto result = std::make_shared<SettledPromise<ToolOutput>>();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [tick, result] {
                // One tick first, so that the run has reported progress before it fails. Its
                // answer is ignored.
                tick(0);
                result->fail(std::make_exception_ptr(VelkError::toolRunFailed(
                    QStringLiteral("[out#0/mp3] Error writing trailer: No space left on device"))));
            },
            Qt::QueuedConnection);
        return result->future();
    }
};

TEST_F(ConverterEndToEndTest, AFullDiskFailsTheRunAndFreesItsSlot)
{
    FullDiskRunner runner;
    ConverterServices services = ConverterServices::standard();
    services.tool = std::make_shared<FFMpegConversionTool>(runner);
    makeViewModel(services);
    importAll({source("tone.wav", "a.wav"), source("tone.flac", "b.flac"), source("tone.mp3", "c.mp3")});
    // Three items share two slots, so the third can run only after one of the failures has
    // returned its slot. If none came back, this wait would time out.
    convertAllAndWait();
    for (const ConvertingItem& item : vm->mediaList().items()) {
        ASSERT_TRUE(item.isFailed());
        EXPECT_TRUE(item.errorMessage()->contains(QStringLiteral("No space left on device")))
            << item.errorMessage()->toStdString();
    }
    EXPECT_EQ(failureLines().size(), 3);
    EXPECT_TRUE(QDir(output.path()).entryList(QDir::Files).isEmpty());
    // Both slots came back: two more runs get them at once.
    EXPECT_TRUE(vm->resourceProvider().acquireResource());
    EXPECT_TRUE(vm->resourceProvider().acquireResource());
    // The third request is refused, so the pool has exactly its two slots and none was returned
    // twice.
    EXPECT_FALSE(vm->resourceProvider().acquireResource());
}

// Stop, then a new name and format at once, while ffmpeg still runs until
// its next tick: what the run learns after the stop (that tick, its end)
// leaves the row to the user.
TEST_F(ConverterEndToEndTest, AStoppedRunLeavesTheEditsMadeRightAfterTheStop)
{
    ScriptedToolRunner runner;
    // The hold is set before anything runs. Only the conversion tool uses this runner; the import
    // below still probes with the standard service.
    runner.thenHold();
    ConverterServices services = ConverterServices::standard();
    services.tool = std::make_shared<FFMpegConversionTool>(runner);
    makeViewModel(services);
    importAll({source("tone.wav", "Song.wav")});
    vm->mediaList().selectAll();
    vm->convertSelected();
    // Stopping earlier could catch the run before the tool has started, which is not the case
    // meant here.
    ASSERT_TRUE(waitUntil([&] { return runner.holding() == 1; }));
    const std::shared_ptr<ConvertItemVM> control = vm->convertItemVM(vm->mediaList().items().first());
    control->stop();
    ASSERT_TRUE(control->rename("Renamed"));
    control->applyFormat(VelkMediaFormat::firstChoicesFor(VelkFormatID::flac_f));
    // Waits for both sides, the view model's run and the runner, so that nothing can still write
    // to the row when it is checked.
    ASSERT_TRUE(waitUntil([&] { return vm->liveRunCount() == 0 && runner.isQuiet(); }));

    const ConvertingItem item = vm->mediaList().items().first();
    EXPECT_EQ(item.state(), VelkTaskState::ready);
    EXPECT_EQ(item.outFileName(), "Renamed");
    EXPECT_EQ(item.outputFormat().formatID, VelkFormatID::flac_f);
    EXPECT_FALSE(item.isFailed()) << item.errorMessage().value_or(QString()).toStdString();
    // The stop is logged once, under the old name, while the row shows no failure.
    EXPECT_EQ(failureLines(), QStringList{"[Converter] Export failed: Song \u2014 Operation cancelled by user"});
}

} // namespace
