/*
 * Records a generated tone through RecordingEncoder with the real ffmpeg and reads the finished
 * files back with the media probe. Each case starts an encoder, writes the samples in pieces,
 * calls finish and waits for the ended signal; only then is the file complete enough to probe. A
 * second test finishes a run that never got a sample. Without ffmpeg on PATH the tests are
 * skipped.
 */
#include "services/devices/RecordingEncoder.h"

#include "RecordingFixtures.h"
#include "services/tools/MediaProbe.h"
#include "support/FutureWait.h"
#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

using halyard::test::waitUntil;
using Type = AudioInputFormat::SampleType;

// A 440 Hz tone at half of full scale, in the format's samples.
QByteArray tone(const AudioInputFormat& format, double seconds)
{
    // The cast drops a partial frame: half a second at 22050 Hz gives 11025 frames.
    const qsizetype frames = qsizetype(seconds * format.sampleRate);
    // The buffer starts uninitialized, so the loops below must fill it to the last byte.
    QByteArray pcm(frames * format.bytesPerFrame(), Qt::Uninitialized);
    char* out = pcm.data();
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const double value = 0.5 * std::sin(2 * M_PI * 440.0 * double(frame) / format.sampleRate);
        for (int channel = 0; channel < format.channelCount; ++channel) {
            switch (format.sampleType) {
            // Unsigned bytes have their silence at 128. Half of full scale is 63.5, rounded to 64
            // at most, so the samples stay between 64 and 192.
            case Type::uint8:
                *out = char(quint8(128 + std::lround(value * 127)));
                break;
            case Type::int16:
                qToLittleEndian(qint16(std::lround(value * 32767)), out);
                break;
            case Type::int32:
                qToLittleEndian(qint32(std::lround(value * 2147483647.0)), out);
                break;
            // Floats have their full scale at 1.0, so the value goes in unscaled. It is copied
            // with memcpy because out is a plain char pointer.
            case Type::float32: {
                const float sample = float(value);
                std::memcpy(out, &sample, sizeof sample);
                break;
            }
            }
            // Moving on after each channel's sample interleaves the channels: left, right, left,
            // right for stereo.
            out += format.bytesPerSample();
        }
    }
    return pcm;
}

class RecordingEncoderTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so the tests themselves need not ask for
    // ffmpeg.
    void SetUp() override
    {
        if (!halyard::test::hasFfmpeg())
            GTEST_SKIP() << "ffmpeg is needed on PATH";
    }

    QUrl output(const QString& name) const { return QUrl::fromLocalFile(QDir(folder_.path()).filePath(name)); }

    QTemporaryDir folder_;
};

// The real ffmpeg writes each container from samples fed in small pieces, the
// way a capture delivers them.
TEST_F(RecordingEncoderTest, WritesEachContainerWithItsEncoder)
{
    struct Case
    {
        const char* name;
        AudioInputFormat input;
        VelkAudioFileType fileType;
        std::optional<VelkRecordingSettings> settings;
        const char* codec;
        const char* container;
    };
    // Float input with integer settings has to come out as integers. The two byte cases leave the
    // settings out and rely on the container's own choice of signed or unsigned.
    const Case cases[] = {
        {"stereo.wav", {48000, 2, Type::int16}, VelkAudioFileType::wave, linearPCMSettings(16, false), "pcm_s16le", "wav"},
        {"mono.aiff", {44100, 1, Type::int32}, VelkAudioFileType::aiff, linearPCMSettings(32, true), "pcm_s32be", "aiff"},
        {"float.wav", {48000, 2, Type::float32}, VelkAudioFileType::wave, linearPCMSettings(32, false), "pcm_s32le", "wav"},
        {"bytes.aiff", {22050, 1, Type::uint8}, VelkAudioFileType::aiff, std::nullopt, "pcm_s8", "aiff"},
        {"bytes.wav", {22050, 2, Type::uint8}, VelkAudioFileType::wave, std::nullopt, "pcm_u8", "wav"},
        {"constant.m4a", {48000, 2, Type::int16}, VelkAudioFileType::appleM4A, aacSettings(128000), "aac", "mp4"},
        {"variable.m4a", {44100, 1, Type::float32}, VelkAudioFileType::appleM4A, aacSettings(std::nullopt), "aac", "mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = output(QString::fromLatin1(c.name));
        RecordingEncoder encoder(FFMpegService::processRunner());
        // The spy is attached before start, so an end that comes early is not missed.
        QSignalSpy ended(&encoder, &RecordingEncoder::ended);
        QString error;
        ASSERT_TRUE(encoder.start(c.input, c.fileType, c.settings, url, &error)) << error.toStdString();
        EXPECT_TRUE(encoder.isRunning());

        const QByteArray samples = tone(c.input, 0.5);
        // A piece is always whole frames. 24000 frames at 48 kHz make 54 pieces of 441 and a last
        // one of 186, which mid cuts short by itself.
        const qsizetype piece = c.input.bytesPerFrame() * 441;
        for (qsizetype at = 0; at < samples.size(); at += piece)
            encoder.write(samples.mid(at, piece));
        encoder.finish();
        // The end arrives by signal once ffmpeg has exited, so the event loop must be served here.
        ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 30000));
        EXPECT_EQ(ended.at(0).at(0).toBool(), true) << ended.at(0).at(1).toString().toStdString();
        EXPECT_FALSE(encoder.isRunning());

        const VelkMediaInfo info = halyard::test::awaitFuture(FFMpegService::mediaInfo(url));
        // Checked with ASSERT because the next line takes the first stream.
        ASSERT_EQ(info.streams.size(), 1);
        const VelkStreamInfo& stream = info.streams.at(0);
        EXPECT_EQ(stream.codecName, QString::fromLatin1(c.codec));
        EXPECT_EQ(stream.sampleRate, c.input.sampleRate);
        EXPECT_EQ(stream.channels, c.input.channelCount);
        // The probe names a family of formats, such as a list that holds mov, mp4 and m4a, so the
        // container is searched for and not compared.
        EXPECT_TRUE(info.format.formatName.contains(QString::fromLatin1(c.container)))
            << info.format.formatName.toStdString();
        // Uncompressed files hold every frame; AAC adds or drops a few of its own.
        EXPECT_NEAR(info.format.duration, 0.5, stream.codecName == "aac" ? 0.05 : 0.001);
    }
}

TEST_F(RecordingEncoderTest, AnEndBeforeAnySampleStillEndsTheRun)
{
    RecordingEncoder encoder(FFMpegService::processRunner());
    QSignalSpy ended(&encoder, &RecordingEncoder::ended);
    // The 44-byte style header is all there could be to write here. Only the end of the run is
    // asserted below, not whether it counts as a success.
    ASSERT_TRUE(encoder.start({48000, 2, Type::int16}, VelkAudioFileType::wave, std::nullopt, output("empty.wav")));
    encoder.finish();
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 30000));
}

} // namespace
