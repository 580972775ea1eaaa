/*
 * Checks the ffmpeg command line that recordingArguments builds for one recording. Two table tests
 * cut the returned list into slices: one looks from the encoder to the end, the other at the part
 * that describes the raw input. Together they fix the order of the list: log level, sample format,
 * input pipe, encoder and container, output file, closing -y. Nothing is run, so the paths need
 * not exist.
 */
#include "services/devices/RecordingArguments.h"

#include "RecordingFixtures.h"

#include <gtest/gtest.h>

namespace {

using Type = AudioInputFormat::SampleType;

TEST(RecordingArguments, ReadRawSamplesAndWriteTheContainerWithItsEncoder)
{
    struct Case
    {
        const char* what;
        AudioInputFormat input;
        VelkAudioFileType fileType;
        std::optional<VelkRecordingSettings> settings;
        QStringList encoding; // from "-c:a" to the muxer's name
    };
    // Without settings no -b:a or -q:a may appear. PCM encoder names follow the container: the
    // same uint8 input gives pcm_u8 in WAV but pcm_s8 in AIFF.
    const Case cases[] = {
        {"AAC at a constant rate", {48000, 2, Type::int16}, VelkAudioFileType::appleM4A, aacSettings(192000),
         {"-c:a", "aac", "-b:a", "192000", "-f", "ipod"}},
        {"AAC at quality 96", {48000, 2, Type::int16}, VelkAudioFileType::appleM4A, aacSettings(std::nullopt),
         {"-c:a", "aac", "-q:a", "1.5", "-f", "ipod"}},
        {"AAC at its own rate", {48000, 2, Type::int16}, VelkAudioFileType::appleM4A, std::nullopt,
         {"-c:a", "aac", "-f", "ipod"}},
        {"WAV of 24 bits", {96000, 2, Type::int32}, VelkAudioFileType::wave, linearPCMSettings(24, false),
         {"-c:a", "pcm_s24le", "-f", "wav"}},
        {"AIFF of 16 bits", {44100, 1, Type::int16}, VelkAudioFileType::aiff, linearPCMSettings(16, true),
         {"-c:a", "pcm_s16be", "-f", "aiff"}},
        {"WAV of bytes, which WAV keeps unsigned", {8000, 1, Type::uint8}, VelkAudioFileType::wave, std::nullopt,
         {"-c:a", "pcm_u8", "-f", "wav"}},
        {"AIFF of bytes, which AIFF keeps signed", {8000, 1, Type::uint8}, VelkAudioFileType::aiff,
         linearPCMSettings(8, true), {"-c:a", "pcm_s8", "-f", "aiff"}},
        {"AIFF of floats: integers of their depth", {48000, 2, Type::float32}, VelkAudioFileType::aiff, std::nullopt,
         {"-c:a", "pcm_s32be", "-f", "aiff"}},
    };
    // One .m4a name serves all the cases, so the container has to follow from the file type and
    // not from the extension.
    const QUrl output = QUrl::fromLocalFile("/records/-take:1.m4a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList arguments = recordingArguments(c.input, "/tmp/rec/pcm", c.fileType, c.settings, output);
        // A missing -c:a gives -1, and the slices below would then compare the wrong parts, so the
        // case stops here.
        const qsizetype codec = arguments.indexOf("-c:a");
        ASSERT_GE(codec, 0);
        EXPECT_EQ(arguments.mid(codec, c.encoding.size()), c.encoding);
        // Taken without a length, the slice runs to the end of the list, so an extra argument
        // after -y fails too.
        EXPECT_EQ(arguments.mid(codec + c.encoding.size()), (QStringList{"file:/records/-take:1.m4a", "-y"}));
        EXPECT_EQ(arguments.mid(codec - 2, 2), (QStringList{"-i", "file:/tmp/rec/pcm"}));
    }
}

TEST(RecordingArguments, DescribeTheCapturedSamplesAsTheyCome)
{
    struct Case { AudioInputFormat input; QStringList expected; };
    const Case cases[] = {
        {{48000, 2, Type::int16}, {"-f", "s16le", "-ar", "48000", "-ac", "2"}},
        {{44100, 1, Type::int32}, {"-f", "s32le", "-ar", "44100", "-ac", "1"}},
        {{96000, 6, Type::float32}, {"-f", "f32le", "-ar", "96000", "-ac", "6"}},
        {{8000, 1, Type::uint8}, {"-f", "u8", "-ar", "8000", "-ac", "1"}},
    };
    for (const Case& c : cases) {
        const QStringList arguments =
            recordingArguments(c.input, "/p", VelkAudioFileType::wave, std::nullopt, QUrl::fromLocalFile("/o.wav"));
        // Indexes 2 to 7 describe the samples. They have to stand before -i, because ffmpeg
        // applies options to the file that follows them.
        EXPECT_EQ(arguments.mid(2, 6), c.expected);
        EXPECT_EQ(arguments.mid(0, 2), (QStringList{"-v", "error"}));
    }
}

} // namespace
