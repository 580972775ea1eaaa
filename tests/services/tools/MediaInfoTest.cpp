#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "core/VelkLogger.h"
#include "platform/StandardPaths.h"
#include "services/tools/MediaProbe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <deque>
#include <functional>

using namespace FFMpegService;

namespace {

// Answers each run from a script, in order, and remembers what it was asked.
class ScriptedRunner : public ToolRunner
{
public:
    struct Call
    {
        QString tool;
        QStringList arguments;
        bool hasTick = false;
    };
    using Answer = std::function<ToolOutput(const QStringList& arguments)>;

    void then(Answer answer) { answers_.push_back(std::move(answer)); }
    void thenPrint(const QByteArray& standardOutput)
    {
        then([standardOutput](const QStringList&) { return ToolOutput{standardOutput, {}}; });
    }
    void thenFail(const QString& text)
    {
        then([text](const QStringList&) -> ToolOutput { throw VelkError::toolRunFailed(text); });
    }

    ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        calls.push_back({tool, arguments, bool(tick)});
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected run of " << tool.toStdString();
            throw VelkError::notImplemented(tool);
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer(arguments);
    }

    std::vector<Call> calls;

private:
    std::deque<Answer> answers_;
};

// Everything logged while it lives: the messages the logger passes on to Qt's
// message output, or else the current log file.
class LogCapture
{
public:
    LogCapture()
    {
        active_ = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
    }

    bool contains(const QString& line) const
    {
        const auto deadline = QDeadlineTimer(5000);
        do {
            {
                QMutexLocker lock(&mutex_);
                if (messages_.contains(line))
                    return true;
            }
            if (const auto logs = VelkLogger::shared().readLogs(); logs && logs->contains(line))
                return true;
            QThread::msleep(10);
        } while (!deadline.hasExpired());
        return false;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (active_) {
            QMutexLocker lock(&active_->mutex_);
            active_->messages_ += message + '\n';
        }
    }

    static inline LogCapture* active_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QString messages_;
};

const QByteArray audioOnlyOutput = R"({"streams": [{"index": 0, "codec_type": "audio", "codec_name": "mp3"}],
                                      "format": {"format_name": "mp3"}})";
const QByteArray withPictureOutput = R"({"streams": [{"index": 0, "codec_type": "audio"},
    {"index": 1, "codec_type": "video", "codec_name": "mjpeg", "disposition": {"attached_pic": 1}}]})";

QStringList probeArgumentsFor(const QString& path)
{
    return {"-err_detect", "ignore_err", "-v", "quiet", "-of", "json", "-show_format", "-show_streams", "-i", path};
}

const QUrl song = QUrl::fromLocalFile("/music/My Song.mp3");

TEST(MediaInfo, FailedProbeIsLoggedAndRetriedForAudioStreamsOnly)
{
    ScriptedRunner runner;
    runner.thenFail("ffprobe: boom");
    runner.thenPrint(withPictureOutput);
    LogCapture log;

    const VelkMediaInfo info = mediaInfo(song, runner);

    ASSERT_EQ(runner.calls.size(), 2u); // the retry's picture is not extracted
    EXPECT_EQ(runner.calls[0].tool, "ffprobe");
    EXPECT_EQ(runner.calls[0].arguments, probeArgumentsFor("/music/My Song.mp3"));
    EXPECT_FALSE(runner.calls[0].hasTick);
    EXPECT_EQ(runner.calls[1].tool, "ffprobe");
    EXPECT_EQ(runner.calls[1].arguments, QStringList({"-select_streams", "a"}) + probeArgumentsFor("/music/My Song.mp3"));
    EXPECT_FALSE(runner.calls[1].arguments.contains("-vn"));
    EXPECT_EQ(info.streams.size(), 2);
    EXPECT_FALSE(info.artwork.has_value());
    EXPECT_TRUE(log.contains(
        "[ffprobe] Full probe failed for My Song.mp3, retrying audio-only: Tool execution failed: ffprobe: boom"));
}

TEST(MediaInfo, TheRetrysErrorIsReported)
{
    ScriptedRunner runner;
    runner.thenPrint(R"([])");
    runner.thenPrint(R"([1])");
    LogCapture log;
    try {
        mediaInfo(song, runner);
        ADD_FAILURE() << "probe succeeded";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.errorDescription(), "Failed to parse JSON: ffprobe output is not a JSON dictionary");
    }
    EXPECT_EQ(runner.calls.size(), 2u);
    EXPECT_TRUE(log.contains("[ffprobe] Full probe failed for My Song.mp3, retrying audio-only: "
                             "Failed to parse JSON: ffprobe output is not a JSON dictionary"));

    ScriptedRunner second;
    second.thenPrint(R"({"streams": [{"index": 0, "codec_type": "video"}]})");
    second.thenFail("ffprobe: ");
    try {
        mediaInfo(song, second);
        ADD_FAILURE() << "probe succeeded";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.errorDescription(), "Tool execution failed: ffprobe: ");
    }
}

TEST(MediaInfo, CoverPictureIsCopiedIntoATemporaryJpeg)
{
    ScriptedRunner runner;
    runner.thenPrint(withPictureOutput);
    QString target;
    runner.then([&](const QStringList& arguments) {
        target = arguments.last();
        QFile file(target);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture bytes");
        return ToolOutput{};
    });

    const VelkMediaInfo info = mediaInfo(song, runner);

    ASSERT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(runner.calls[1].tool, "ffmpeg");
    EXPECT_FALSE(runner.calls[1].hasTick);
    EXPECT_EQ(runner.calls[1].arguments,
              commonInputArguments() + QStringList({"-i", "/music/My Song.mp3", "-map", "0:1", "-c:v", "copy", target}));
    EXPECT_EQ(QFileInfo(target).absolutePath(), QDir(StandardPaths::temporaryDirectory()).absolutePath());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$")
                    .match(QFileInfo(target).fileName())
                    .hasMatch())
        << target.toStdString();
    EXPECT_EQ(info.artwork, QByteArray("picture bytes"));
    EXPECT_TRUE(QFile::exists(target));
    QFile::remove(target);
}

TEST(MediaInfo, FailedCoverExtractionIsSilent)
{
    ScriptedRunner runner;
    runner.thenPrint(withPictureOutput);
    runner.thenFail("ffmpeg: cannot copy");
    const VelkMediaInfo info = mediaInfo(song, runner);
    EXPECT_EQ(info.streams.size(), 2);
    EXPECT_EQ(info.streams[1].type, VelkStreamType::image);
    EXPECT_FALSE(info.artwork.has_value());

    ScriptedRunner noPicture;
    noPicture.thenPrint(audioOnlyOutput);
    EXPECT_FALSE(mediaInfo(song, noPicture).artwork.has_value());
    EXPECT_EQ(noPicture.calls.size(), 1u);
}

// The real tools on files made for the test.
class RealProbe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed on PATH";
        saved_ = toolDirectoryURL();
        setToolDirectoryURL(std::nullopt);
        ASSERT_TRUE(folder_.isValid());
    }
    void TearDown() override
    {
        setToolDirectoryURL(saved_);
        EXPECT_EQ(childProcessCount(), 0);
    }

    QString make(const QString& name, const QStringList& arguments)
    {
        const QString path = folder_.filePath(name);
        QProcess ffmpeg;
        ffmpeg.setStandardInputFile(QProcess::nullDevice());
        ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }

    QString sine() { return make("sine.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"}); }

    static int childProcessCount()
    {
        const QString self = QString::number(QCoreApplication::applicationPid());
        int count = 0;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile status("/proc/" + entry + "/status");
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("PPid:") && line.mid(5).trimmed() == self.toUtf8())
                    ++count;
            }
        }
        return count;
    }

    QString errorOf(const QString& path)
    {
        try {
            mediaInfo(QUrl::fromLocalFile(path));
        } catch (const std::exception& error) {
            return localizedDescription(error);
        }
        return "no error";
    }

    QTemporaryDir folder_;
    std::optional<QUrl> saved_;
};

TEST_F(RealProbe, SineMp3)
{
    const VelkMediaInfo info = mediaInfo(QUrl::fromLocalFile(sine()));
    ASSERT_EQ(info.streams.size(), 1);
    const VelkStreamInfo& audio = info.streams[0];
    EXPECT_EQ(audio.index, 0);
    EXPECT_EQ(audio.type, VelkStreamType::audio);
    EXPECT_EQ(audio.codecName, "mp3");
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_GT(audio.bitRate, 0);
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
    const QString tagged = make("tagged.mp3", {"-i", audio, "-i", cover, "-map", "0:a", "-map", "1:v", "-c", "copy",
                                               "-id3v2_version", "3", "-disposition:v", "attached_pic",
                                               "-metadata", "title=Sine"});
    const QDir temp(StandardPaths::temporaryDirectory());
    const QStringList before = temp.entryList({"*.jpg"}, QDir::Files);

    const VelkMediaInfo info = mediaInfo(QUrl::fromLocalFile(tagged));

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

    QStringList left;
    for (const QString& name : temp.entryList({"*.jpg"}, QDir::Files)) {
        QFile file(temp.filePath(name));
        if (!before.contains(name) && file.open(QIODevice::ReadOnly) && file.readAll() == *info.artwork)
            left.append(name);
    }
    ASSERT_EQ(left.size(), 1);
    QFile::remove(temp.filePath(left.first()));
}

TEST_F(RealProbe, FilesWithoutUsableAudioReportTheRetrysError)
{
    const QString video = make("video.mp4", {"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10", "-c:v",
                                             "mpeg4"});
    const QString tone = make("tone.m4a", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac"});
    QFile whole(tone);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile truncated(folder_.filePath("truncated.m4a"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(whole.read(whole.size() / 5));
    truncated.close();
    QFile empty(folder_.filePath("empty.mp3"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    LogCapture log;
    EXPECT_EQ(errorOf(video), "No audio stream found in file");
    EXPECT_TRUE(log.contains("[ffprobe] Full probe failed for video.mp4, retrying audio-only: "
                             "No audio stream found in file"));
    // With "-v quiet" ffprobe explains nothing on standard error.
    EXPECT_EQ(errorOf(empty.fileName()), "Tool execution failed: ffprobe: ");
    EXPECT_EQ(errorOf(truncated.fileName()), "Tool execution failed: ffprobe: ");
    EXPECT_EQ(errorOf(folder_.filePath("missing.mp3")), "Tool execution failed: ffprobe: ");
}

} // namespace
