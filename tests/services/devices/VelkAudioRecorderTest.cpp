/*
 * Takes VelkAudioRecorder through whole recordings with fake inputs and a scripted ffmpeg. Samples
 * fed to the fake device pass through the recorder into the encoder's pipe, and the script copies
 * them unchanged to the output file, so a test can compare the file with what it fed. The state
 * moves from ready to recording, paused and finished; the finish arrives through the event loop
 * once the tool run has ended. A recorder has to be reset before it records again, and tool runs
 * must be over before a test leaves.
 */
#include "services/devices/VelkAudioRecorder.h"

#include "LoggedMessages.h"
#include "RecordingFixtures.h"
#include "services/devices/VelkAudioDeviceMgr.h"
#include "support/FakeAudioInputs.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cmath>

namespace {

using halyard::test::waitUntil;
using RecorderState = VelkAudioRecorder::State;
using Type = AudioInputFormat::SampleType;

// The recorder finds its device by this exact name.
const QString micName = QStringLiteral("Studio Mic");
// The microphone's formats in its own order; the first is its active one.
const QList<AudioInputFormat> micFormats{
    {48000, 2, Type::int16},
    {44100, 2, Type::int32},
    {48000, 1, Type::int32},
};
// The sorted list: 48000/2/16, 48000/1/32, 44100/2/32.
constexpr qint64 stereo48k16 = 0;
// These indexes count in the sorted list and not in micFormats, where index 1 is the 44.1 kHz
// format.
constexpr qint64 mono48k32 = 1;

class VelkAudioRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        halyard::test::systemLog().clear();
        inputs_.deviceList = {fakeInputDevice("mic", micName, micFormats),
                              fakeInputDevice("usb", QStringLiteral("Headset"), {{16000, 1, Type::int16}})};
        // Built after the device list is set, because the manager reads the list in its
        // constructor.
        devices_ = std::make_unique<VelkAudioDeviceMgr>(inputs_);
        makeRecorder({});
    }

    void TearDown() override
    {
        // The recorder goes first: the scripted ffmpeg reads until its pipe is closed or gone, so
        // waiting with the recorder still alive might not end.
        recorder_.reset();
        // A tool run may still be reading its pipe's end.
        waitForToolRuns();
    }

    void makeRecorder(RecordingLimits limits)
    {
        // The limits are fixed when a recorder is built, so a test with limits of its own replaces
        // the one made in SetUp.
        recorder_ = std::make_unique<VelkAudioRecorder>(*devices_, runner_, limits);
    }

    static VelkAudioDeviceConfig config(VelkFormatID format, qint64 formatIndex = stereo48k16,
                                        VelkBitrateMode mode = VelkBitrateMode::CBR)
    {
        VelkAudioDeviceConfig config;
        config.selectedDeviceName = micName;
        config.formatIndex = formatIndex;
        config.outputFormat.formatID = format;
        config.outputFormat.mode = mode;
        // Counts only for AAC at a constant bit rate; the PCM formats and the variable mode leave
        // it aside.
        config.outputFormat.bitrate = 192000;
        return config;
    }

    QUrl output(const QString& name = QStringLiteral("take.wav")) const
    {
        return QUrl::fromLocalFile(QDir(folder_.path()).filePath(name));
    }

    // Starts a recording that the fake ffmpeg copies to the file as it comes.
    void startRecording(const VelkAudioDeviceConfig& config, const QUrl& url,
                        std::optional<QString> ffmpegFailure = std::nullopt)
    {
        // The answer is queued before start, which runs the tool. It works off the main thread
        // because it blocks on the pipe while the test is still feeding samples.
        runner_.thenOffMainThread(copySamplesToOutput(ffmpegFailure));
        recorder_->start(config, url);
    }

    // Waits, serving the event loop, until no tool run is under way.
    void waitForToolRuns()
    {
        // Both are asked: the runner for its runs, and the global thread pool for threads that
        // have not quite returned.
        EXPECT_TRUE(waitUntil([&] {
            return runner_.isQuiet() && QThreadPool::globalInstance()->activeThreadCount() == 0;
        }));
    }

    bool waitForFinished()
    {
        return waitUntil([&] { return recorder_->state() == RecorderState::finished; });
    }

    static QByteArray contents(const QUrl& url)
    {
        QFile file(url.toLocalFile());
        // A file that cannot be opened reads as empty, so a comparison with the samples fed fails
        // for it as well.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
    FakeAudioInputs inputs_;
    std::unique_ptr<VelkAudioDeviceMgr> devices_;
    ScriptedToolRunner runner_;
    // Declared last and so destroyed first, before the devices and the runner it was given.
    std::unique_ptr<VelkAudioRecorder> recorder_;
};

TEST_F(VelkAudioRecorderTest, ListsADevicesFormatsByRateThenChannelsThenBits)
{
    QList<QString> described;
    for (const AudioStreamBasicDescription& format : recorder_->supportedFormats(micName))
        described.append(format.description());
    // Rates, channels and bits each sort downwards. The device lists 44100/2/32 second, but its
    // lower rate puts it last; among the two at 48 kHz, stereo goes before mono although it has
    // fewer bits.
    EXPECT_EQ(described, (QStringList{"Sample rate 48.0 kHz, 2 ch, 16 bit", "Sample rate 48.0 kHz, 1 ch, 32 bit",
                                      "Sample rate 44.1 kHz, 2 ch, 32 bit"}));

    // Formats equal in all three keys keep the device's order.
    inputs_.deviceList = {fakeInputDevice("f", "Interface", {{48000, 2, Type::float32}, {48000, 2, Type::int32}})};
    // The recorder takes its formats from the manager, so a changed device list shows only after a
    // refresh.
    devices_->refresh();
    const QList<AudioStreamBasicDescription> ties = recorder_->supportedFormats("Interface");
    ASSERT_EQ(ties.size(), 2);
    // Both formats have 48 kHz, two channels and 32 bits. The float one was listed first and has
    // to stay first, which asks for a stable sort.
    EXPECT_TRUE(ties[0].mFormatFlags & AudioFormatFlag::isFloat);
    EXPECT_FALSE(ties[1].mFormatFlags & AudioFormatFlag::isFloat);

    EXPECT_TRUE(recorder_->supportedFormats("Nobody").isEmpty());
    EXPECT_EQ(recorder_->currentFormat("Interface", 1), ties[1]);
    // Two formats have the indexes 0 and 1. The length of the list and a negative index both give
    // no format, not the nearest one.
    EXPECT_FALSE(recorder_->currentFormat("Interface", 2));
    EXPECT_FALSE(recorder_->currentFormat("Interface", -1));
}

TEST_F(VelkAudioRecorderTest, SettingsAndFileTypeFollowTheOutputFormat)
{
    struct Case
    {
        VelkFormatID format;
        qint64 index;
        VelkBitrateMode mode;
        VelkAudioFileType fileType;
        std::optional<VelkRecordingSettings> settings;
    };
    // Only WAV and AIFF are written as PCM, at the depth of the chosen format and whatever the bit
    // rate mode. The four others, mp3, flac and opus among them, become AAC in an M4A file. With
    // no format behind the index there are no settings either, but the file type is still known.
    const Case cases[] = {
        {VelkFormatID::wav, stereo48k16, VelkBitrateMode::CBR, VelkAudioFileType::wave, linearPCMSettings(16, false)},
        {VelkFormatID::aiff, mono48k32, VelkBitrateMode::VBR, VelkAudioFileType::aiff, linearPCMSettings(32, true)},
        {VelkFormatID::mp3, stereo48k16, VelkBitrateMode::CBR, VelkAudioFileType::appleM4A, aacSettings(192000)},
        {VelkFormatID::m4a, stereo48k16, VelkBitrateMode::VBR, VelkAudioFileType::appleM4A, aacSettings(std::nullopt)},
        {VelkFormatID::flac_f, stereo48k16, VelkBitrateMode::CBR, VelkAudioFileType::appleM4A, aacSettings(192000)},
        {VelkFormatID::opus_f, stereo48k16, VelkBitrateMode::VBR, VelkAudioFileType::appleM4A, aacSettings(std::nullopt)},
        // An index equal to the list's length names no format.
        {VelkFormatID::wav, 3, VelkBitrateMode::CBR, VelkAudioFileType::wave, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.rawValue().toStdString() + " " + std::to_string(c.index));
        const VelkAudioDeviceConfig configured = config(c.format, c.index, c.mode);
        // The file type depends on the configuration alone and needs no recorder.
        EXPECT_EQ(VelkAudioRecorder::fileType(configured), c.fileType);
        EXPECT_EQ(recorder_->audioSettings(micName, configured), c.settings);
    }
}

TEST_F(VelkAudioRecorderTest, RecordsWhatComesInWhileRecordingButNotWhilePaused)
{
    const QUrl url = output();
    startRecording(config(VelkFormatID::wav, stereo48k16), url);
    EXPECT_EQ(recorder_->state(), RecorderState::recording);
    EXPECT_EQ(recorder_->outputURL(), url);
    EXPECT_FALSE(recorder_->success());
    // The capture is opened as soon as recording starts, in the chosen format: rate, channels,
    // bits.
    EXPECT_EQ(inputs_.calls, QStringList{"open mic 48000/2/16"});

    const QByteArray first = int16Frames(12000, {1000, -1000});
    // The values differ from the two other pieces, so paused samples that slipped through would
    // show in the file.
    const QByteArray paused = int16Frames(12000, {7, 7});
    const QByteArray second = int16Frames(12000, {-2000, 2000});
    inputs_.feed(first);
    recorder_->pause();
    EXPECT_EQ(recorder_->state(), RecorderState::paused);
    inputs_.feed(paused);
    recorder_->resume();
    EXPECT_EQ(recorder_->state(), RecorderState::recording);
    inputs_.feed(second);
    // Two pieces of 12000 frames at 48 kHz make half a second; the paused piece is not counted.
    EXPECT_DOUBLE_EQ(recorder_->length(), 0.5);

    recorder_->finish();
    // The call only asks for the end. The URL counts as valid once the tool run has succeeded.
    EXPECT_FALSE(recorder_->validOutputURL()) << "not before the file is written";
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(recorder_->success());
    EXPECT_EQ(recorder_->validOutputURL(), url);
    // The paused piece is missing without a gap: the second piece follows the first directly.
    EXPECT_EQ(contents(url), first + second);
    // 24000 frames of 4 bytes give 96000 bytes. The scripted ffmpeg adds no header, so the size is
    // exactly that of the samples.
    EXPECT_EQ(recorder_->fileSize(), std::make_optional<qint64>(first.size() + second.size()));
    EXPECT_TRUE(loggedMessages("Recording failed: ").isEmpty());

    ASSERT_EQ(runner_.calls().size(), 1u);
    const QStringList arguments = runner_.calls()[0].arguments;
    EXPECT_EQ(runner_.calls()[0].tool, QStringLiteral("ffmpeg"));
    EXPECT_EQ(arguments.mid(0, 8), (QStringList{"-v", "error", "-f", "s16le", "-ar", "48000", "-ac", "2"}));
    EXPECT_EQ(arguments.mid(arguments.size() - 6),
              (QStringList{"-c:a", "pcm_s16le", "-f", "wav", "file:" + url.toLocalFile(), "-y"}));
}

TEST_F(VelkAudioRecorderTest, OperationsOutsideTheirStatesChangeNothing)
{
    recorder_->pause();
    recorder_->resume();
    recorder_->finish();
    // A recorder that never started ignores all three calls, and finish does not turn it into a
    // finished one.
    EXPECT_EQ(recorder_->state(), RecorderState::ready);
    EXPECT_EQ(recorder_->length(), 0.0);
    EXPECT_FALSE(recorder_->fileSize());
    EXPECT_FALSE(recorder_->outputURL());
    EXPECT_TRUE(recorder_->currentLevels().isEmpty());

    startRecording(config(VelkFormatID::wav), output());
    recorder_->resume();
    EXPECT_EQ(recorder_->state(), RecorderState::recording);
    // No answer is scripted for this start: it has to be ignored before it gets as far as a tool
    // run.
    recorder_->start(config(VelkFormatID::aiff), output("second.aiff"));
    EXPECT_EQ(recorder_->state(), RecorderState::recording);
    // The first recording keeps its own URL; the refused start must not overwrite it.
    EXPECT_EQ(recorder_->outputURL(), output());
    EXPECT_EQ(inputs_.calls.size(), 1) << "a second start opened a capture";

    recorder_->finish();
    ASSERT_TRUE(waitForFinished());
    recorder_->start(config(VelkFormatID::wav), output("third.wav"));
    recorder_->pause();
    recorder_->finish();
    // Finished is not ready: the start is ignored, and with it the calls after it.
    EXPECT_EQ(recorder_->state(), RecorderState::finished) << "a finished recorder is reset before it records again";
    EXPECT_EQ(runner_.calls().size(), 1u);
}

TEST_F(VelkAudioRecorderTest, ADeviceThatIsNotListedOrRefusesLeavesTheRecorderReady)
{
    VelkAudioDeviceConfig unknown = config(VelkFormatID::wav);
    // Differs from the listed name in letter case only, and so names no device.
    unknown.selectedDeviceName = QStringLiteral("studio mic");
    recorder_->start(unknown, output());
    EXPECT_EQ(recorder_->state(), RecorderState::ready);
    // The capture is not even tried for an unknown device.
    EXPECT_TRUE(inputs_.calls.isEmpty());

    inputs_.openError = QStringLiteral("The audio input device cannot be opened");
    recorder_->start(config(VelkFormatID::wav), output());
    EXPECT_EQ(recorder_->state(), RecorderState::ready);
    EXPECT_FALSE(recorder_->outputURL());
    // The refusal of the device comes before ffmpeg is run, so neither a tool run nor an empty
    // file is left behind.
    EXPECT_TRUE(runner_.calls().empty());
    EXPECT_FALSE(QFile::exists(output().toLocalFile()));
    EXPECT_TRUE(loggedMessages("Recording failed: ").isEmpty());
}

TEST_F(VelkAudioRecorderTest, AFormatIndexOutsideTheListRecordsInTheActiveFormatWithDefaults)
{
    // The microphone has three formats, so index 3 is the first one past the end.
    VelkAudioDeviceConfig configured = config(VelkFormatID::m4a, 3);
    // The device's active format is not its first one here.
    inputs_.deviceList[0].activeFormat = micFormats[1];
    // Needed for the changed active format to reach the manager's list.
    devices_->refresh();
    startRecording(configured, output("take.m4a"));
    // The active format is used and not the device's first one, which would have read 48000/2/16.
    EXPECT_EQ(inputs_.calls, QStringList{"open mic 44100/2/32"});
    recorder_->finish();
    ASSERT_TRUE(waitForFinished());
    const QStringList arguments = runner_.calls().at(0).arguments;
    // No format means no settings, so the encoder gets neither a bit rate nor a quality, although
    // the configuration holds 192000.
    EXPECT_EQ(arguments.mid(arguments.indexOf("-c:a"), 4), (QStringList{"-c:a", "aac", "-f", "ipod"}))
        << "no rate of its own";
    EXPECT_TRUE(arguments.contains("s32le"));

    // A listed index picks that format, whatever the active one.
    recorder_->reset();
    startRecording(config(VelkFormatID::aiff, mono48k32), output("take.aiff"));
    // The active format is still 44100/2/32 here, so this shows that a valid index comes first.
    EXPECT_EQ(inputs_.calls.last(), QStringLiteral("open mic 48000/1/32"));
}

TEST_F(VelkAudioRecorderTest, EndsAsTheOutputReportsIt)
{
    // The failure is what the scripted ffmpeg reports after it has copied the samples; the two
    // flags set up the other ways to end.
    struct Case
    {
        const char* what;
        std::optional<QString> ffmpegFailure;
        bool fileThereBefore;
        bool inputFails;
        bool success;
        QString logged; // the start of the failure logged; empty: nothing
    };
    // A lost input is no failure of the file: what came in before is finished and kept. An
    // existing file is refused and never written over.
    const Case cases[] = {
        {"finished", std::nullopt, false, false, true, {}},
        {"ffmpeg failed", QStringLiteral("No space left on device"), false, false, false,
         "Recording failed: " + VelkError::toolRunFailed("ffmpeg: No space left on device").localizedDescription()},
        {"a file already there", std::nullopt, true, false, false, "Recording failed: Output file already exists"},
        {"the input stopped: the file is finished all the same", std::nullopt, false, true, true, {}},
    };
    int take = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        halyard::test::systemLog().clear();
        // Each case writes to a name of its own, so a file from one case cannot pass for an
        // existing one in the next.
        const QUrl url = output(QStringLiteral("take%1.wav").arg(++take));
        if (c.fileThereBefore) {
            QFile before(url.toLocalFile());
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("keep me");
        }
        startRecording(config(VelkFormatID::wav), url, c.ffmpegFailure);
        // The start looks the same even where the file already exists; that refusal arrives later,
        // like the other results.
        ASSERT_EQ(recorder_->state(), RecorderState::recording);
        inputs_.feed(int16Frames(4800, {100, 100}));
        // A lost input or a refused file ends the recording by itself, so finish is called only in
        // the two remaining cases.
        if (c.inputFails)
            inputs_.fail(QStringLiteral("The audio input device stopped delivering sound"));
        else if (!c.fileThereBefore)
            recorder_->finish();
        ASSERT_TRUE(waitForFinished());
        EXPECT_EQ(recorder_->success(), c.success);
        EXPECT_EQ(recorder_->validOutputURL().has_value(), c.success);
        const QStringList logged = loggedMessages("Recording failed: ");
        // Only the start of the message is compared, and the count must be one: a failure is not
        // to be logged twice.
        if (!c.logged.isEmpty())
            EXPECT_TRUE(logged.size() == 1 && logged[0].startsWith(c.logged))
                << logged.join('\n').toStdString();
        else
            EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
        // The removal of a failed run's file must not touch one that was there before; its old
        // contents have to survive.
        if (c.fileThereBefore)
            EXPECT_EQ(contents(url), QByteArray("keep me"));
        else
            EXPECT_EQ(QFile::exists(url.toLocalFile()), c.success) << "a failed run removes its file";
        // The reset lets go of the recording before the wait, so that the next case starts from
        // ready with no run under way.
        recorder_->reset();
        waitForToolRuns();
        // The claim refused before ffmpeg was run: its answer is left over.
        runner_.forgetScript();
    }
}

TEST_F(VelkAudioRecorderTest, OnlyAnErrorThatSaysTheRecordingFinishedCountsAsSuccess)
{
    using Error = VelkAudioRecorder::RecordingError;
    struct Case { const char* what; std::optional<Error> error; bool success; bool logged; };
    // Success is either no error or an error that says outright that the recording finished. An
    // error that leaves this open counts as a failure.
    const Case cases[] = {
        {"no error", std::nullopt, true, false},
        {"finished successfully all the same", Error{"Maximum duration reached", true}, true, false},
        {"not finished", Error{"Disk full", false}, false, true},
        {"no word on whether it finished", Error{"Device lost", std::nullopt}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        halyard::test::systemLog().clear();
        startRecording(config(VelkFormatID::wav), output(QString::fromLatin1(c.what) + ".wav"));
        // The result is reported by hand while the capture and the tool are still running, so the
        // outcome depends on this error alone.
        recorder_->fileOutputDidFinish(c.error);
        EXPECT_EQ(recorder_->state(), RecorderState::recording) << "the state changes from the event loop";
        ASSERT_TRUE(waitForFinished());
        EXPECT_EQ(recorder_->success(), c.success);
        // The error is looked into only where a log line is expected, which the table never asks
        // for without an error.
        EXPECT_EQ(loggedMessages("Recording failed: "),
                  c.logged ? QStringList{"Recording failed: " + c.error->description} : QStringList{});
        recorder_->reset();
        waitForToolRuns();
    }

    // A report that arrives after a reset finds the recorder ready.
    startRecording(config(VelkFormatID::wav), output("late.wav"));
    // The report is queued and the reset on the next line overtakes it. When it is delivered, the
    // recorder is ready again and must not become finished.
    recorder_->fileOutputDidFinish(std::nullopt);
    recorder_->reset();
    // The condition never holds, so this only gives the event loop time to deliver the late
    // report.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(recorder_->state(), RecorderState::ready);
    EXPECT_FALSE(recorder_->success());
}

TEST_F(VelkAudioRecorderTest, LevelsAndLengthComeFromTheSamplesHandedOn)
{
    startRecording(config(VelkFormatID::wav), output());
    // Both channels are there from the start, at the silent level, before a single sample has
    // come.
    EXPECT_EQ(recorder_->currentLevels(), (QHash<QString, float>{{"1", -160.0f}, {"2", -160.0f}}));

    // Half of full scale on the left, a tenth on the right.
    inputs_.feed(int16Frames(4800, {16384, 3277}));
    QHash<QString, float> levels = recorder_->currentLevels();
    ASSERT_EQ(levels.keys().size(), 2);
    // 16384 of 32768 is 0.5, or about -6.02 dB, and 3277 of 32768 is about 0.1, or -20 dB.
    // Constant samples have the same peak and average, so the test does not settle which of the
    // two is measured.
    EXPECT_NEAR(levels.value("1"), 20 * std::log10(0.5), 0.01);
    EXPECT_NEAR(levels.value("2"), 20 * std::log10(0.1), 0.01);
    EXPECT_DOUBLE_EQ(recorder_->length(), 0.1);

    // Paused: levels follow the input, the length stands still.
    recorder_->pause();
    inputs_.feed(int16Frames(4800, {0, 0}));
    // The logarithm of zero has no finite value, so digital silence is held at -160.
    EXPECT_EQ(recorder_->currentLevels().value("1"), -160.0f);
    EXPECT_DOUBLE_EQ(recorder_->length(), 0.1);

    recorder_->resume();
    inputs_.feed(int16Frames(4800, {16384, 16384}));
    recorder_->finish();
    // The last samples were loud, so the silent level here comes from the stopped capture and not
    // from the input.
    EXPECT_EQ(recorder_->currentLevels().value("2"), -160.0f) << "the capture has stopped";
    ASSERT_TRUE(waitForFinished());
    // Two pieces of 4800 frames count, 0.1 seconds each; the paused one between them does not.
    EXPECT_DOUBLE_EQ(recorder_->length(), 0.2);

    recorder_->reset();
    EXPECT_TRUE(recorder_->currentLevels().isEmpty());
    EXPECT_EQ(recorder_->length(), 0.0);
    EXPECT_FALSE(recorder_->fileSize());
}

TEST_F(VelkAudioRecorderTest, ResetEndsARecordingUnderWayAndKeepsItsFile)
{
    const QUrl url = output();
    startRecording(config(VelkFormatID::wav), url);
    const QByteArray samples = int16Frames(4800, {500, 500});
    inputs_.feed(samples);
    recorder_->reset();
    // The recorder is ready at once, without waiting for the file that is still being written.
    EXPECT_EQ(recorder_->state(), RecorderState::ready);
    EXPECT_FALSE(recorder_->outputURL());
    EXPECT_FALSE(recorder_->success());
    // The capture may stop a little later than the reset returns, so this waits for it.
    ASSERT_TRUE(waitUntil([&] { return !inputs_.isCapturing(); }));

    waitForToolRuns();
    // A reset drops the recorder's hold on the file, not the file: the samples already handed on
    // are still written out.
    EXPECT_EQ(contents(url), samples);
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(recorder_->state(), RecorderState::ready) << "the file's end changes nothing after a reset";

    // And it records again.
    startRecording(config(VelkFormatID::wav), output("again.wav"));
    EXPECT_EQ(recorder_->state(), RecorderState::recording);
}

TEST_F(VelkAudioRecorderTest, ARecordingEndsAtItsLimitWithEverythingUpToIt)
{
    struct Case { const char* what; RecordingLimits limits; qint64 frames; };
    // At 48 kHz 0.25 seconds are 12000 frames, reached halfway through the third piece of 4800.
    // The size limit leaves 4000 bytes, or 1000 frames, and falls within the first piece.
    const Case cases[] = {
        {"the duration", {0.25, RecordingLimits::defaultMaxFileSize}, 12000},
        // 1000 frames of 4 bytes beside the header.
        {"the size", {14400.0, RecordingLimits::headerAllowance + 4000}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeRecorder(c.limits);
        const QUrl url = output(QString::fromLatin1(c.what) + ".wav");
        startRecording(config(VelkFormatID::wav), url);
        // Finish is never called, so the limit itself has to end the recording. The count of ten
        // keeps a limit that does not work from feeding forever.
        for (int chunk = 0; chunk < 10 && recorder_->state() == RecorderState::recording; ++chunk)
            inputs_.feed(int16Frames(4800, {100, -100}));
        ASSERT_TRUE(waitForFinished());
        EXPECT_TRUE(recorder_->success()) << "a limit ends a recording as usable";
        EXPECT_TRUE(loggedMessages("Recording failed: ").isEmpty());
        EXPECT_DOUBLE_EQ(recorder_->length(), c.frames / 48000.0);
        // The piece that crosses the limit is cut at the exact frame, neither dropped nor written
        // whole.
        EXPECT_EQ(contents(url), int16Frames(c.frames, {100, -100}));
        // This destroys the recorder through its pointer; it is not the recorder's own reset. The
        // pool is then drained before the next case builds a new one.
        recorder_.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
}

TEST_F(VelkAudioRecorderTest, AnM4AFileEndsOnceItsSizeOnDiskReachesTheLimit)
{
    // The size on disk is looked at with the first samples and then after
    // every second of sound.
    makeRecorder({14400.0, 100000});
    const QUrl url = output("take.m4a");
    startRecording(config(VelkFormatID::m4a), url);
    // The scripted ffmpeg writes from another thread, so each step waits until the file has the
    // exact size before the next piece is fed.
    const auto feedAndWrite = [&](qsizetype frames, qint64 sizeOnDisk) {
        inputs_.feed(int16Frames(frames, {100, 100}));
        return waitUntil([&] { return recorder_->fileSize().value_or(0) == sizeOnDisk; });
    };
    // 4800 frames of 4 bytes are 19200 bytes. These first samples bring the first look at the
    // file, well below 100000.
    ASSERT_TRUE(feedAndWrite(4800, 19200));
    // 96000 bytes more make 115200, over the limit, but only half a second has come since the
    // first look.
    ASSERT_TRUE(feedAndWrite(24000, 115200));
    EXPECT_EQ(recorder_->state(), RecorderState::recording) << "over the limit, but not yet looked at";
    // This piece completes the 48000 frames since the first look. The second look finds the file
    // over the limit and ends the recording.
    inputs_.feed(int16Frames(24000, {100, 100}));
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(recorder_->success());
    // 4800 + 24000 + 24000 = 52800 frames at 48 kHz. The piece that brought the second look is
    // counted in full.
    EXPECT_DOUBLE_EQ(recorder_->length(), 1.1);
}

TEST(RecordingLimits, WavAndAiffStopAt4GiBAndM4AAt8GiB)
{
    // The defaults: 14400 seconds, which is four hours, and the size limits checked below.
    const RecordingLimits limits;
    const AudioInputFormat stereo32{48000, 2, Type::int32};
    EXPECT_EQ(limits.maxFramesByDuration(stereo32), 14400LL * 48000);
    EXPECT_EQ(limits.fileSizeLimit(VelkAudioFileType::appleM4A), 8589934592LL);
    for (const VelkAudioFileType type : {VelkAudioFileType::wave, VelkAudioFileType::aiff}) {
        EXPECT_EQ(limits.fileSizeLimit(type), 4294967296LL);
        // The header's 4096 bytes are taken off first, then the rest is divided by the 8 bytes of
        // a stereo 32-bit frame, which leaves 536870400 frames.
        EXPECT_EQ(limits.maxFramesBySize(stereo32, type, std::nullopt), (4294967296LL - 4096) / 8);
    }
    // The size of AAC cannot be told from the number of frames, so M4A has no frame limit and is
    // checked by its size on disk.
    EXPECT_FALSE(limits.maxFramesBySize(stereo32, VelkAudioFileType::appleM4A, std::nullopt));
    EXPECT_FALSE(limits.exceedsFileSize(VelkAudioFileType::appleM4A, 8589934591LL));
    // Reaching the limit counts as exceeding it; one byte less does not.
    EXPECT_TRUE(limits.exceedsFileSize(VelkAudioFileType::appleM4A, 8589934592LL));
    EXPECT_FALSE(limits.exceedsFileSize(VelkAudioFileType::wave, 8589934592LL)) << "counted by frames instead";

    // Frames are counted at the depth they are stored in.
    VelkRecordingSettings sixteen;
    sixteen.linearPCMBitDepth = 16;
    // The input has 32 bits, but 16 are stored, so a stereo frame takes 4 bytes and twice as many
    // frames fit.
    EXPECT_EQ(limits.maxFramesBySize(stereo32, VelkAudioFileType::wave, sixteen), (4294967296LL - 4096) / 4);
    const RecordingLimits smaller{60.0, 1 << 20};
    // A configured limit below 4 GiB applies to WAV as it stands; the 4 GiB bound only holds back
    // larger ones.
    EXPECT_EQ(smaller.fileSizeLimit(VelkAudioFileType::wave), 1 << 20);
    // 60 seconds at 8000 frames each; the sample size plays no part in the limit by duration.
    EXPECT_EQ(smaller.maxFramesByDuration({8000, 1, Type::uint8}), 480000);
}

} // namespace
