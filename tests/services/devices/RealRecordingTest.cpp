/*
 * Records about a second from an audio input into a WAV file and checks the result with a media
 * probe. The device manager offers the inputs, the recorder takes a format index and a target URL
 * from the configuration, and an audio engine may play a tone meanwhile so that the levels have
 * something to show. The test waits for enough length, finishes, and waits for the finished state
 * before it reads the file. Without ffmpeg or an input device it is skipped.
 */
#include "services/devices/VelkAudioRecorder.h"

#include "platform/audio/FFmpegAudioEngine.h"
#include "platform/audio/QtAudioInputs.h"
#include "services/devices/VelkAudioDeviceMgr.h"
#include "services/tools/MediaProbe.h"
#include "support/FutureWait.h"
#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using halyard::test::waitUntil;

// The input the test command's private sound server offers: what its null
// output plays.
const QString nullOutputInput = QStringLiteral("Halyard_null_input");

// About a second from a real input device, written by the real ffmpeg and
// read back with ffprobe. A tone played on the null output at the same time
// shows in the levels when the recording comes from that output.
TEST(RealRecording, RecordsASecondFromTheInputDeviceIntoAWavFile)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    QtAudioInputs inputs;
    VelkAudioDeviceMgr devices(inputs);
    // The null output's input is preferred, because only there can the test produce the sound it
    // records; otherwise the default device serves and the level check is dropped.
    const bool fromNullOutput = devices.device(nullOutputInput).has_value();
    const QString deviceName = fromNullOutput ? nullOutputInput : devices.defaultDeviceName();
    if (!devices.device(deviceName))
        GTEST_SKIP() << "No audio input device here (the test command starts a private sound server with one when "
                        "PulseAudio is installed)";

    VelkAudioRecorder recorder(devices, FFMpegService::processRunner());
    const QList<AudioStreamBasicDescription> formats = recorder.supportedFormats(deviceName);
    const auto chosen = std::find_if(formats.cbegin(), formats.cend(), [](const AudioStreamBasicDescription& f) {
        return f.mSampleRate == 48000 && f.mChannelsPerFrame == 2 && f.mBitsPerChannel == 16;
    });
    // Has to stop the test here, since the end iterator would give an index past the list.
    ASSERT_NE(chosen, formats.cend()) << "no 48 kHz 16-bit stereo format listed";

    VelkAudioDeviceConfig config;
    config.selectedDeviceName = deviceName;
    // The index counts in the list supportedFormats() returned for this same device, so it must
    // not be taken from another one's list.
    config.formatIndex = chosen - formats.cbegin();
    config.outputFormat.formatID = VelkFormatID::wav;
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(QDir(folder.path()).filePath("take.wav"));

    // Three seconds of a 440 Hz sine, longer than the second that is recorded.
    halyard::test::MediaFixtureFolder fixtures({{"tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=3"}}});
    FFmpegAudioEngine engine;
    // Evaluated from left to right: the engine is started only for the null output and when an
    // output exists. If a step fails, the recording is still tested, just without the tone.
    const bool playsTone = fromNullOutput && !QMediaDevices::defaultAudioOutput().isNull() && engine.start()
        && engine.open(fixtures.path("tone.wav")).has_value();
    if (playsTone) {
        // 132300 frames are three seconds at 44.1 kHz.
        engine.schedule(0, 3 * 44100);
        engine.play();
    }

    recorder.start(config, url);
    ASSERT_EQ(recorder.state(), VelkAudioRecorder::State::recording);
    // Starts at the floor of the level scale, so that a louder reading replaces it.
    float loudest = -160.0f;
    // The levels are gathered inside the wait condition, so each check of the length also samples
    // them and the loudest is kept, even if the tone starts late.
    ASSERT_TRUE(waitUntil([&] {
        for (const float level : recorder.currentLevels())
            loudest = std::max(loudest, level);
        return recorder.length() >= 1.0;
    })) << "the input delivered " << recorder.length() << " s";
    recorder.finish();
    // Finishing takes place while the test waits; the success flag, the URL and the file are
    // looked at only after this state is reached.
    ASSERT_TRUE(waitUntil([&] { return recorder.state() == VelkAudioRecorder::State::finished; }, 30000));
    engine.stop();

    ASSERT_TRUE(recorder.success());
    ASSERT_EQ(recorder.validOutputURL(), url);
    EXPECT_EQ(recorder.currentLevels().keys().size(), 2);
    if (playsTone) {
        // The limit lies well above the -160 it started from, and asks for a sound without fixing
        // how loud it must be.
        EXPECT_GT(loudest, -100.0f) << "the tone played on the null output was not heard";
    }

    const VelkMediaInfo info = halyard::test::awaitFuture(FFMpegService::mediaInfo(url));
    // Stops the test on a different count, as the lines below read stream 0.
    ASSERT_EQ(info.streams.size(), 1);
    EXPECT_EQ(info.streams.at(0).codecName, QStringLiteral("pcm_s16le"));
    EXPECT_EQ(info.streams.at(0).sampleRate, 48000);
    EXPECT_EQ(info.streams.at(0).channels, 2);
    // Every frame handed on is in the file.
    EXPECT_NEAR(info.format.duration, recorder.length(), 1.0 / 48000);
    // The size the recorder reports must agree with the finished file on disk.
    EXPECT_EQ(recorder.fileSize(), QFileInfo(url.toLocalFile()).size());
}

} // namespace
