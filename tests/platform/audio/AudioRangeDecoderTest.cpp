#include "platform/audio/decoding/AudioRangeDecoder.h"
#include "platform/audio/AudioRingBuffer.h"
#include "platform/audio/decoding/AudioSourceFile.h"

#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

namespace {

using halyard::test::MediaFixtureFolder;
using halyard::test::waitUntil;

// Each frame n of the ramp files holds (n mod 16384) / 32768 on the left and
// its negative on the right: exact in 16-bit and float samples, so a frame
// read back tells where it came from.
const QString rampSource = QStringLiteral("aevalsrc=exprs='mod(n,16384)/32768|-mod(n,16384)/32768'");

// A file name as a part of a test's name.
std::string testName(const char* fileName)
{
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

float rampValue(qint64 frame)
{
    return float(frame % 16384) / 32768.0f;
}

class AudioRangeDecoderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!halyard::test::hasFfmpeg())
            return;
        const QStringList tone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3"};
        files_ = std::make_unique<MediaFixtureFolder>(QHash<QString, QStringList>{
            {"ramp_f32.wav", {"-f", "lavfi", "-i", rampSource + ":s=8000:d=2", "-c:a", "pcm_f32le"}},
            {"ramp_s16.wav", {"-f", "lavfi", "-i", rampSource + ":s=44100:d=3", "-c:a", "pcm_s16le"}},
            {"ramp.flac", {"-f", "lavfi", "-i", rampSource + ":s=44100:d=3", "-sample_fmt", "s16", "-c:a", "flac"}},
            {"tone.mp3", tone + QStringList{"-c:a", "libmp3lame", "-b:a", "128k"}},
            {"tone.m4a", tone + QStringList{"-c:a", "aac", "-b:a", "128k"}},
            {"tone.ogg", tone + QStringList{"-c:a", "libvorbis"}},
            {"tone.opus", tone + QStringList{"-c:a", "libopus"}},
            {"long.wav", {"-f", "lavfi", "-i", "sine=sample_rate=8000:duration=60"}},
            {"picture.png", {"-f", "lavfi", "-i", "color=c=red:s=16x16", "-frames:v", "1"}},
        });
        files_->write("notes.wav", "These are words, not sound.\n");
    }
    static void TearDownTestSuite() { files_.reset(); }

    void SetUp() override
    {
        if (!files_)
            GTEST_SKIP() << "ffmpeg is needed on PATH to make the test files";
    }

    static QString path(const QString& name) { return files_->path(name); }

    static std::unique_ptr<AudioSourceFile> openFile(const QString& name)
    {
        QString error;
        std::unique_ptr<AudioSourceFile> file = AudioSourceFile::open(path(name), &error);
        EXPECT_TRUE(file) << error.toStdString();
        return file;
    }

    // The interleaved float frames the decoder makes of a range, in the given
    // output format (the file's own rate and channels unless told otherwise).
    static std::vector<float> decode(AudioSourceFile& file, qint64 start, qint64 count, PcmFormat output = {})
    {
        if (!output.isValid())
            output = PcmFormat{int(file.info().sampleRate), file.info().channelCount, PcmFormat::SampleType::float32};
        const qint64 expectedFrames = std::min<qint64>(count, file.info().lengthFrames + 1) * output.sampleRate
                                          / qint64(file.info().sampleRate)
                                      + 8192;
        AudioRingBuffer ring(expectedFrames * output.bytesPerFrame());
        {
            AudioRangeDecoder decoder(file, ring, output, start, count);
            EXPECT_TRUE(waitUntil([&] { return decoder.isFinished(); }));
        }
        std::vector<float> samples(size_t(ring.size()) / sizeof(float));
        ring.read(reinterpret_cast<char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
        return samples;
    }

    static inline std::unique_ptr<MediaFixtureFolder> files_;
};

struct ExactCase
{
    const char* file;
    qint64 start;
    qint64 count;
};

class ExactStart : public AudioRangeDecoderTest, public ::testing::WithParamInterface<ExactCase>
{
};

// The first frame out is the range's first frame, to the sample, wherever the
// demuxer can seek to (FLAC only to the starts of its 4096-frame blocks), and
// a range past the end is cut at the end of the file.
TEST_P(ExactStart, TheRangeComesOutFromItsFirstFrameToItsLast)
{
    const ExactCase c = GetParam();
    std::unique_ptr<AudioSourceFile> file = openFile(c.file);
    ASSERT_TRUE(file);
    const qint64 length = file->info().lengthFrames;
    const std::vector<float> samples = decode(*file, c.start, c.count);

    const qint64 expectedFrames = std::clamp<qint64>(length - c.start, 0, c.count);
    ASSERT_EQ(qint64(samples.size()), expectedFrames * 2);
    for (qint64 i = 0; i < expectedFrames; ++i) {
        ASSERT_EQ(samples[size_t(2 * i)], rampValue(c.start + i)) << "frame " << c.start + i;
        ASSERT_EQ(samples[size_t(2 * i + 1)], -rampValue(c.start + i)) << "frame " << c.start + i;
    }
}

INSTANTIATE_TEST_SUITE_P(AudioRangeDecoder, ExactStart,
                         ::testing::Values(ExactCase{"ramp_f32.wav", 0, 100}, ExactCase{"ramp_f32.wav", 1, 100},
                                           ExactCase{"ramp_f32.wav", 8000, 500},
                                           ExactCase{"ramp_f32.wav", 15990, 500},
                                           ExactCase{"ramp_f32.wav", 16000, 500},
                                           ExactCase{"ramp_s16.wav", 44100, 300},
                                           ExactCase{"ramp_s16.wav", 123457, 300}, ExactCase{"ramp.flac", 0, 5000},
                                           ExactCase{"ramp.flac", 4095, 300}, ExactCase{"ramp.flac", 4097, 300},
                                           ExactCase{"ramp.flac", 44100, 300}, ExactCase{"ramp.flac", 100001, 300},
                                           ExactCase{"ramp.flac", 132250, 300}),
                         [](const ::testing::TestParamInfo<ExactCase>& info) {
                             return testName(info.param.file) + "_from_" + std::to_string(info.param.start);
                         });

class CompressedStart : public AudioRangeDecoderTest, public ::testing::WithParamInterface<const char*>
{
};

// Compressed files cannot be checked against known values, but a range must
// hold exactly the frames that decoding the whole file from its start gives at
// those positions: the seek, the decoder's warm-up and the encoder's padding
// are all accounted for.
TEST_P(CompressedStart, ARangeMatchesTheSameFramesOfTheWholeFile)
{
    std::unique_ptr<AudioSourceFile> file = openFile(GetParam());
    ASSERT_TRUE(file);
    const std::vector<float> whole = decode(*file, 0, file->info().lengthFrames * 2);
    ASSERT_GT(whole.size(), 100000u);
    // Decoders are not bit-exact after a seek (AAC's noise substitution keeps
    // its random state), but one frame of shift moves the 440 Hz tone by far
    // more than this somewhere in every range.
    constexpr double tolerance = 1e-3;

    for (const qint64 start : {qint64(44100), qint64(70001), qint64(3)}) {
        const std::vector<float> range = decode(*file, start, 2000);
        ASSERT_EQ(range.size(), 2000u) << "from frame " << start;
        for (size_t i = 0; i < range.size(); ++i)
            ASSERT_NEAR(range[i], whole[size_t(start) + i], tolerance) << "frame " << start + qint64(i);
    }
    // Starting over from the beginning after other ranges gives the start again.
    const std::vector<float> again = decode(*file, 0, 2000);
    ASSERT_EQ(again.size(), 2000u);
    for (size_t i = 0; i < again.size(); ++i)
        ASSERT_NEAR(again[i], whole[i], tolerance) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(AudioRangeDecoder, CompressedStart, ::testing::Values("tone.mp3", "tone.m4a", "tone.ogg", "tone.opus"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return testName(info.param); });

// Converting to another rate and channel count keeps the range's length: the
// resampler's tail is flushed at the end of the range.
TEST_F(AudioRangeDecoderTest, ResamplingKeepsTheLengthOfTheRange)
{
    std::unique_ptr<AudioSourceFile> file = openFile("ramp_f32.wav");
    ASSERT_TRUE(file);
    const PcmFormat device{48000, 1, PcmFormat::SampleType::float32};
    const std::vector<float> samples = decode(*file, 4000, 8000, device);
    EXPECT_NEAR(double(samples.size()), 48000.0, 2.0);
}

// A decoder whose output nobody reads fills the ring to its bound and waits
// there, however long the file; destroying it ends its thread.
TEST_F(AudioRangeDecoderTest, WaitsAtTheBoundOfItsRing)
{
    std::unique_ptr<AudioSourceFile> file = openFile("long.wav");
    ASSERT_TRUE(file);
    AudioRingBuffer ring(4000);
    auto decoder = std::make_unique<AudioRangeDecoder>(
        *file, ring, PcmFormat{8000, 1, PcmFormat::SampleType::float32}, 0, file->info().lengthFrames);
    ASSERT_TRUE(waitUntil([&] { return ring.size() == ring.capacity(); }));
    EXPECT_FALSE(decoder->isFinished());
    decoder.reset();
    EXPECT_EQ(ring.size(), 4000);
}

struct InfoCase
{
    const char* file;
    AudioFileInfo info;
    // How far the length may be from the true one: compressed containers
    // only estimate it.
    qint64 lengthTolerance;
};

class FileInfo : public AudioRangeDecoderTest, public ::testing::WithParamInterface<InfoCase>
{
};

TEST_P(FileInfo, OpeningTellsRateLengthAndChannels)
{
    const InfoCase c = GetParam();
    std::unique_ptr<AudioSourceFile> file = openFile(c.file);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->info().sampleRate, c.info.sampleRate);
    EXPECT_EQ(file->info().channelCount, c.info.channelCount);
    EXPECT_NEAR(double(file->info().lengthFrames), double(c.info.lengthFrames), double(c.lengthTolerance));
}

INSTANTIATE_TEST_SUITE_P(AudioRangeDecoder, FileInfo,
                         ::testing::Values(InfoCase{"ramp_f32.wav", {8000, 16000, 2}, 0},
                                           InfoCase{"ramp.flac", {44100, 132300, 2}, 0},
                                           InfoCase{"long.wav", {8000, 480000, 1}, 0},
                                           InfoCase{"tone.mp3", {44100, 132300, 1}, 2 * 1152},
                                           InfoCase{"tone.m4a", {44100, 132300, 1}, 1024},
                                           InfoCase{"tone.opus", {48000, 144000, 1}, 0}),
                         [](const ::testing::TestParamInfo<InfoCase>& info) { return testName(info.param.file); });

TEST_F(AudioRangeDecoderTest, FilesWithoutPlayableAudioFailWithTheirName)
{
    for (const char* name : {"missing.wav", "notes.wav", "picture.png"}) {
        QString error;
        EXPECT_FALSE(AudioSourceFile::open(path(name), &error)) << name;
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
    }
}

} // namespace
