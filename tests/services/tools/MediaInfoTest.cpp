/*
 * Checks how a media file is probed: which ffprobe and ffmpeg commands run, when a failed probe is
 * tried again for audio streams alone, what is logged, and how a cover picture is fetched through
 * a temporary file. One group of tests answers the tool runs from a script, the other runs the
 * real tools on files made on the spot. Both build on a fixture that points TMPDIR into the test's
 * own folder and fails the test if anything stays there. The environment, the system log and the
 * tool directory belong to the whole process, so they are cleared or put back around each test.
 */
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "platform/StandardPaths.h"
#include "platform/SystemLog.h"
#include "services/tools/MediaProbe.h"
#include "ScriptedToolRunner.h"
#include "support/FutureWait.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <random>

#include <sys/stat.h>

using namespace FFMpegService;

namespace {

using ScriptedRunner = ScriptedToolRunner;

// The probe, waited for with the event loop running.
VelkMediaInfo probed(const QUrl& url, ToolRunner& runner = processRunner())
{
    // A failed probe comes out of here as the exception itself, which the catch blocks below rely
    // on.
    return halyard::test::awaitFuture(mediaInfo(url, runner));
}

// Gives each test a folder of its own and points the temporary folder into it,
// so that whatever a probe leaves behind there shows; and starts each test with
// an empty system log, where the logger's lines arrive as they are logged.
class ProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // A subfolder, so that the files a test makes for itself beside it do not count as left
        // behind.
        ASSERT_TRUE(QDir(folder_.path()).mkdir("tmp"));
        savedTemp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporaryFolder().toLocal8Bit());
        // Proves that the temporary folder is really looked up under the new TMPDIR. If it were
        // not, the check in TearDown would look at a folder nobody writes to and pass for nothing.
        ASSERT_EQ(QDir(StandardPaths::temporaryDirectory()).absolutePath(), QDir(temporaryFolder()).absolutePath());
        halyard::test::systemLog().clear();
    }

    void TearDown() override
    {
        // A null value means that TMPDIR was not set at all, which is not the same as set but
        // empty, so it is removed again instead of being set to an empty string.
        if (savedTemp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp_);
        // Hidden and System make the listing include dot files, dangling links and FIFOs, which
        // QDir leaves out otherwise.
        EXPECT_EQ(QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList())
            << "left in the temporary folder";
    }

    QString temporaryFolder() const { return folder_.filePath("tmp"); }

    // A small file of that name in the test's folder, standing in for a
    // media file whose probe is scripted.
    QUrl standInFile(const QString& name)
    {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The content does not matter, but there has to be some: a zero-byte file has an error of
        // its own.
        EXPECT_GT(file.write("stand-in"), 0);
        return QUrl::fromLocalFile(file.fileName());
    }

    // The messages logged at warn level (the system log's error type).
    static QStringList warnings()
    {
        QStringList messages;
        for (const RecordingSystemLog::Entry& entry : halyard::test::systemLog().entries()) {
            if (entry.type == SystemLogType::error)
                messages.append(entry.message);
        }
        return messages;
    }

    QTemporaryDir folder_;

private:
    QByteArray savedTemp_;
};

// The sample rate is a string and the channel count a number, as ffprobe prints them.
const QByteArray audioOnlyOutput = R"({"streams": [{"index": 0, "codec_type": "audio", "codec_name": "mp3",
                                                     "sample_rate": "44100", "channels": 2}],
                                      "format": {"format_name": "mp3"}})";
// There is no "format" object and the audio stream has no codec name; the probe has to accept
// both. The attached_pic flag is what turns the video stream into a picture.
const QByteArray withPictureOutput = R"({"streams": [{"index": 0, "codec_type": "audio", "sample_rate": "44100",
                                                      "channels": 2},
    {"index": 1, "codec_type": "video", "codec_name": "mjpeg", "disposition": {"attached_pic": 1}}]})";

// The command line of the full probe. The retry is this same list with "-select_streams a" in
// front.
QStringList probeArgumentsFor(const QString& path)
{
    return {"-err_detect", "ignore_err", "-v", "error", "-of", "json", "-show_format", "-show_streams", "-i", path};
}

// Probes of a file the tools never really see: a runner answers from a script.
class ScriptedProbe : public ProbeTest
{
protected:
    void SetUp() override
    {
        ProbeTest::SetUp();
        song = standInFile("My Song.mp3");
    }

    // It has to exist on disk even though the answers are scripted, because a path without a
    // regular file is refused before the runner is called.
    QUrl song;
};

TEST_F(ScriptedProbe, FailedProbeIsLoggedAndRetriedForAudioStreamsOnly)
{
    // The retry is answered with a picture stream on purpose. A third run would show that the
    // picture is fetched after a retry as well, and the script has no answer for one.
    ScriptedRunner runner;
    runner.thenFail(VelkError::toolRunFailed("ffprobe: boom"));
    runner.thenPrint(withPictureOutput);

    const VelkMediaInfo info = probed(song, runner);

    ASSERT_EQ(runner.calls().size(), 2u); // the retry's picture is not extracted
    EXPECT_EQ(runner.calls()[0].tool, "ffprobe");
    EXPECT_EQ(runner.calls()[0].arguments, probeArgumentsFor(song.toLocalFile()));
    EXPECT_FALSE(runner.calls()[0].hasTick);
    EXPECT_EQ(runner.calls()[1].tool, "ffprobe");
    EXPECT_EQ(runner.calls()[1].arguments,
              QStringList({"-select_streams", "a"}) + probeArgumentsFor(song.toLocalFile()));
    EXPECT_FALSE(runner.calls()[1].arguments.contains("-vn"));
    EXPECT_EQ(info.streams.size(), 2);
    EXPECT_FALSE(info.artwork.has_value());
    // The warning names the file without its folder and quotes the error of the first run, since
    // the caller never sees that one.
    EXPECT_EQ(warnings(), QStringList{"[ffprobe] Full probe failed for My Song.mp3, retrying audio-only: "
                                      "Tool execution failed: ffprobe: boom"});
}

TEST_F(ScriptedProbe, TheRetrysErrorIsReported)
{
    ScriptedRunner runner;
    // Both answers are valid JSON but no object, so both runs fail with the same words. This pair
    // shows that there is one retry and no more; which of the two errors is reported shows in the
    // second half.
    runner.thenPrint(R"([])");
    runner.thenPrint(R"([1])");
    try {
        probed(song, runner);
        ADD_FAILURE() << "probe succeeded";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.errorDescription(), "Failed to parse JSON: ffprobe output is not a JSON dictionary");
    }
    EXPECT_EQ(runner.calls().size(), 2u);
    EXPECT_EQ(warnings(), QStringList{"[ffprobe] Full probe failed for My Song.mp3, retrying audio-only: "
                                      "Failed to parse JSON: ffprobe output is not a JSON dictionary"});

    ScriptedRunner second;
    // A good answer without an audio stream counts as a failure too and leads to the retry. Its
    // error, "No audio stream found in file", must give way to the one from the second run.
    second.thenPrint(R"({"streams": [{"index": 0, "codec_type": "video"}]})");
    second.thenFail(
        VelkError::toolRunFailed("ffprobe: /music/My Song.mp3: Invalid data found when processing input\n"));
    try {
        probed(song, second);
        ADD_FAILURE() << "probe succeeded";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.errorDescription(),
                  "Tool execution failed: ffprobe: /music/My Song.mp3: Invalid data found when processing input\n");
    }
}

// A cancelled run (the application quitting) ends the probe: no retry, no
// warning, and the cancellation reaches the caller.
TEST_F(ScriptedProbe, ACancelledRunIsNeverRetried)
{
    struct Case
    {
        const char* name;
        // An empty list cancels the first ffprobe run. With one answer the probe itself succeeds,
        // and the cancelled run is the ffmpeg one that fetches the picture.
        QList<QByteArray> printedBefore; // what the runs before the cancelled one print
    };
    const Case cases[] = {
        {"probe cancelled", {}},
        {"picture extraction cancelled", {withPictureOutput}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        halyard::test::systemLog().clear();
        ScriptedRunner runner;
        for (const QByteArray& output : c.printedBefore)
            runner.thenPrint(output);
        // Any other failure while the picture is fetched is swallowed, so a cancellation has to be
        // told apart from it by its kind.
        runner.then([](const QStringList&) -> ToolOutput { throw VelkError::userCancelled(); });
        try {
            probed(song, runner);
            ADD_FAILURE() << "probe succeeded";
        } catch (const VelkError& error) {
            EXPECT_EQ(error.kind(), VelkError::Kind::userCancelled);
        }
        // The answers that were used up and the cancelled run: 0 + 1 for the first case, 1 + 1 for
        // the second.
        EXPECT_EQ(runner.calls().size(), size_t(c.printedBefore.size() + 1));
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
    }
}

// Only an absolute path to a regular file ever reaches the tools.
TEST_F(ScriptedProbe, PathsThatAreNotRegularFilesNeverReachATool)
{
    QDir(folder_.path()).mkdir("Album");
    // The target does not exist, so this link is dangling.
    ASSERT_TRUE(QFile::link(folder_.filePath("gone.mp3"), folder_.filePath("link.mp3")));
    // ffmpeg takes "concat:a|b" for its concat protocol and not for a file name, which is why a
    // relative path is refused even when the URL says it is a local file.
    const QUrl urls[] = {
        QUrl::fromLocalFile("concat:a|b"),
        QUrl::fromLocalFile("music/song.mp3"),
        QUrl("concat:a|b"),
        QUrl("https://example.com/song.mp3"),
        QUrl(),
        QUrl::fromLocalFile(folder_.filePath("missing.mp3")),
        QUrl::fromLocalFile(folder_.filePath("link.mp3")),
        QUrl::fromLocalFile(folder_.filePath("Album")),
        QUrl::fromLocalFile("/dev/null"),
    };
    for (const QUrl& url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        // Nothing is scripted, as no run is expected. A refusal is a PlatformError and must not
        // start the retry, so there is no warning either.
        ScriptedRunner runner;
        EXPECT_THROW(probed(url, runner), PlatformError);
        EXPECT_TRUE(runner.calls().empty());
    }
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(ScriptedProbe, CoverPictureIsReadFromATemporaryJpegThatIsThenRemoved)
{
    ScriptedRunner runner;
    runner.thenPrint(withPictureOutput);
    QString target;
    // Plays the part of ffmpeg: the output path is the last argument, and the probe reads the
    // picture back from there once the run is over.
    runner.then([&](const QStringList& arguments) {
        target = arguments.last();
        QFile file(target);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture bytes");
        return ToolOutput{};
    });

    const VelkMediaInfo info = probed(song, runner);

    ASSERT_EQ(runner.calls().size(), 2u);
    EXPECT_EQ(runner.calls()[1].tool, "ffmpeg");
    EXPECT_FALSE(runner.calls()[1].hasTick);
    // The 1 in "0:1" is the index of the picture stream in the scripted answer. Copying the stream
    // keeps the picture's bytes as they are in the file.
    EXPECT_EQ(runner.calls()[1].arguments, commonInputArguments()
                                             + QStringList({"-i", song.toLocalFile(), "-map", "0:1", "-c:v", "copy",
                                                            target}));
    EXPECT_EQ(QFileInfo(target).absolutePath(), QDir(temporaryFolder()).absolutePath());
    // The name is an upper-case UUID with the ending .jpg, so probes running at the same time do
    // not write to the same file.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$")
                    .match(QFileInfo(target).fileName())
                    .hasMatch())
        << target.toStdString();
    EXPECT_EQ(info.artwork, QByteArray("picture bytes"));
    // The bytes must have been read before the file is removed; the check above shows that they
    // were.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ScriptedProbe, FailedCoverExtractionIsSilentAndLeavesNoFile)
{
    ScriptedRunner runner;
    runner.thenPrint(withPictureOutput);
    // ffmpeg fails after it has begun to write the picture.
    runner.then([](const QStringList& arguments) -> ToolOutput {
        // The file exists when the run fails, so it has to be removed on the error path as well.
        // The fixture's check on the temporary folder would find it.
        QFile file(arguments.last());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a pic");
        throw VelkError::toolRunFailed("ffmpeg: cannot copy");
    });
    const VelkMediaInfo info = probed(song, runner);
    // The probe still succeeds. The picture stream stays in the list, but the half-written bytes
    // are not passed on as artwork.
    EXPECT_EQ(info.streams.size(), 2);
    EXPECT_EQ(info.streams[1].type, VelkStreamType::image);
    EXPECT_FALSE(info.artwork.has_value());

    ScriptedRunner noPicture;
    noPicture.thenPrint(audioOnlyOutput);
    EXPECT_FALSE(probed(song, noPicture).artwork.has_value());
    // Without a picture stream ffmpeg is not started at all.
    EXPECT_EQ(noPicture.calls().size(), 1u);
}

// The real tools on files made for the test.
class RealProbe : public ProbeTest
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed on PATH";
        ProbeTest::SetUp();
        // The tool directory is a setting of the whole process. It is cleared so that one set
        // earlier does not decide which tools run here, and TearDown puts it back.
        saved_ = toolDirectoryURL();
        setToolDirectoryURL(std::nullopt);
    }
    void TearDown() override
    {
        setToolDirectoryURL(saved_);
        EXPECT_EQ(childProcessCount(), 0);
        ProbeTest::TearDown();
    }

    // Starts ffmpeg directly through QProcess and not through the service, so a fault in the code
    // under test cannot spoil the files it is tested with.
    QString make(const QString& name, const QStringList& arguments)
    {
        const QString path = folder_.filePath(name);
        QProcess ffmpeg;
        // ffmpeg listens for key presses on standard input while it works; the null device keeps
        // it away from the terminal.
        ffmpeg.setStandardInputFile(QProcess::nullDevice());
        ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QString sine() { return make("sine.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"}); }

    // Counts the direct children of this process by the PPid line in /proc/<pid>/status, so it
    // works on Linux alone. A child that has ended but has not been waited for still has an entry
    // there and is counted.
    static int childProcessCount()
    {
        const QString self = QString::number(QCoreApplication::applicationPid());
        int count = 0;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile status("/proc/" + entry + "/status");
            // Entries that are no process have no status file, and a process may end between the
            // listing and this line. Both are passed over.
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : status.readAll().split('\n')) {
                // The 5 skips "PPid:"; trimming then removes the tab before the number.
                if (line.startsWith("PPid:") && line.mid(5).trimmed() == self.toUtf8())
                    ++count;
            }
        }
        return count;
    }

    // Runs the probe with the real tools and gives the error's text as a user would read it. A
    // probe that succeeds gives "no error", which matches none of the expected texts.
    static QString errorOf(const QUrl& url)
    {
        try {
            probed(url);
        } catch (const std::exception& error) {
            return localizedDescription(error);
        }
        return "no error";
    }
    static QString errorOf(const QString& path) { return errorOf(QUrl::fromLocalFile(path)); }

    std::optional<QUrl> saved_;
};

TEST_F(RealProbe, SineMp3)
{
    const VelkMediaInfo info = probed(QUrl::fromLocalFile(sine()));
    ASSERT_EQ(info.streams.size(), 1);
    const VelkStreamInfo& audio = info.streams[0];
    EXPECT_EQ(audio.index, 0);
    EXPECT_EQ(audio.type, VelkStreamType::audio);
    EXPECT_EQ(audio.codecName, "mp3");
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 1);
    // The exact bit rate and duration depend on the encoder and on the padding of MP3 frames, so
    // these checks leave some room.
    EXPECT_GT(audio.bitRate, 0);
    // ffprobe reports the frame rate of an audio stream as "0/0". It is taken as two zeros and
    // never divided.
    EXPECT_EQ(audio.frameRateNum, 0);
    EXPECT_EQ(audio.frameRateDen, 0);
    EXPECT_EQ(info.format.formatName, "mp3");
    EXPECT_GT(info.format.duration, 0.9);
    EXPECT_EQ(info.format.size, QFileInfo(folder_.filePath("sine.mp3")).size());
    EXPECT_FALSE(info.artwork.has_value());
}

TEST_F(RealProbe, Mp3WithCoverPicture)
{
    const QString audio = sine();
    const QString cover = make("cover.jpg", {"-f", "lavfi", "-i", "color=c=red:s=32x32", "-frames:v", "1"});
    // Everything is copied, so the JPEG goes into the tag unchanged and can be compared byte for
    // byte with cover.jpg further down.
    const QString tagged = make("tagged.mp3", {"-i", audio, "-i", cover, "-map", "0:a", "-map", "1:v", "-c", "copy",
                                               "-id3v2_version", "3", "-disposition:v", "attached_pic",
                                               "-metadata", "title=Sine"});

    const VelkMediaInfo info = probed(QUrl::fromLocalFile(tagged));

    ASSERT_EQ(info.streams.size(), 2);
    EXPECT_EQ(info.streams[0].type, VelkStreamType::audio);
    EXPECT_EQ(info.streams[1].type, VelkStreamType::image);
    EXPECT_EQ(info.streams[1].codecName, "mjpeg");
    EXPECT_EQ(info.streams[1].width, 32);
    EXPECT_EQ(info.format.tags.value("title"), "Sine");
    QFile coverFile(cover);
    ASSERT_TRUE(coverFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(info.artwork.has_value());
    EXPECT_EQ(*info.artwork, coverFile.readAll());
    // The fixture checks that the picture's temporary file is gone.
}

TEST_F(RealProbe, FilesWithoutUsableAudioReportTheRetrysError)
{
    const QString video = make("video.mp4", {"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10", "-c:v",
                                             "mpeg4"});
    const QString tone = make("tone.m4a", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac"});
    QFile whole(tone);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The first fifth of the file. ffmpeg writes the index of an M4A at the end unless told
    // otherwise, so the cut leaves audio data that ffprobe cannot open.
    const QString truncated = write("truncated.m4a", whole.read(whole.size() / 5));

    EXPECT_EQ(errorOf(video), "No audio stream found in file");
    // Checked before the truncated file is probed, because that probe logs a warning of its own.
    EXPECT_EQ(warnings(), QStringList{"[ffprobe] Full probe failed for video.mp4, retrying audio-only: "
                                      "No audio stream found in file"});
    // ffprobe says why it cannot read the file; the path leads its line.
    const QString error = errorOf(truncated);
    EXPECT_TRUE(error.startsWith("Tool execution failed: ffprobe: ")) << error.toStdString();
    EXPECT_TRUE(error.contains(truncated + ": ")) << error.toStdString();
}

struct HostileCase
{
    QString name;
    QUrl url;
    QString error; // a pattern: ffprobe's own words vary between its versions
};

// Whatever is handed to the probe, it ends with a clear error, leaves no child
// and no temporary file behind (the fixture checks both), and never hangs.
TEST_F(RealProbe, HostileInputsGiveClearErrors)
{
    // Matches an ffprobe error that names the path and then gives some reason. The group (.|\n)*
    // lets further lines stand before the path, as a plain dot does not match a line break. The
    // path is escaped because its dots would match any character.
    const auto fromFfprobe = [](const QString& path) {
        return "^Tool execution failed: ffprobe: (.|\\n)*" + QRegularExpression::escape(path) + ": \\S";
    };
    const auto exactly = [](const QString& text) { return "^" + QRegularExpression::escape(text) + "$"; };
    // A refusal made before any tool runs has fixed wording, so it is compared whole, with its
    // typographic quotes and apostrophe.
    const auto refused = [&](const QString& name, const QString& reason) {
        return exactly(QString::fromUtf8("The file \u201C%1\u201D couldn\u2019t be opened because %2.").arg(name, reason));
    };

    const QString empty = write("empty.mp3", {});
    const QString text = write("notes.txt", "Track list\n1. Intro\n2. Outro\n");
    // 20 kB of noise that ffprobe takes for FLAC audio at 0 Hz with 0 channels.
    QByteArray noise(20000, '\0');
    // The fixed seed gives the same bytes on every run, so what ffprobe makes of the noise does
    // not change from one run to the next.
    std::mt19937 generator(1);
    for (char& byte : noise)
        byte = char(generator() & 0xff);
    const QString random = write("random.flac", noise);
    ASSERT_TRUE(QDir(folder_.path()).mkdir("Album.flac"));
    ASSERT_TRUE(QFile::link(folder_.filePath("gone.mp3"), folder_.filePath("dangling.mp3")));
    // Opening a FIFO for reading blocks until something writes to it, and nothing does here. The
    // probe has to look at the kind of file first or this case would hang.
    const QString fifo = folder_.filePath("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const HostileCase cases[] = {
        {"zero-byte file", QUrl::fromLocalFile(empty),
         exactly(QString::fromUtf8("Data is empty: The file \u201Cempty.mp3\u201D is empty."))},
        {"text file", QUrl::fromLocalFile(text), fromFfprobe(text)},
        {"random bytes named .flac", QUrl::fromLocalFile(random), exactly("No audio stream found in file")},
        {"folder", QUrl::fromLocalFile(folder_.filePath("Album.flac")), refused("Album.flac", "it is a folder")},
        {"dangling link", QUrl::fromLocalFile(folder_.filePath("dangling.mp3")),
         refused("dangling.mp3", "there is no such file")},
        {"missing file", QUrl::fromLocalFile(folder_.filePath("missing.mp3")),
         refused("missing.mp3", "there is no such file")},
        {"FIFO", QUrl::fromLocalFile(fifo), refused("pipe.mp3", "it is not a regular file")},
        {"device", QUrl::fromLocalFile("/dev/zero"), refused("zero", "it is not a regular file")},
        {"relative path", QUrl::fromLocalFile("concat:a|b"),
         exactly(QString::fromUtf8("\u201Cconcat:a|b\u201D is not an absolute path to a local file."))},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString error = errorOf(c.url);
        // The patterns are anchored at the start, so extra words in front of an expected message
        // fail the case.
        EXPECT_TRUE(QRegularExpression(c.error).match(error).hasMatch()) << error.toStdString();
        // TearDown checks this too, but here the trace names the case that left the child behind.
        EXPECT_EQ(childProcessCount(), 0);
    }
}

} // namespace
