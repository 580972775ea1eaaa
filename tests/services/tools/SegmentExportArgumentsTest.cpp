/*
 * Compares, character for character, the filter strings and argument lists that the segment export
 * builds for ffmpeg, then the errors it gives for segments that hold no sound. The tests that
 * build text call plain functions on tables of input and expected output, so no tool is started.
 * The last test goes through cutSegment and cutAndConcat with a ScriptedToolRunner, whose list of
 * calls must still be empty after each failure. The tests share only the encoderFormat helper, so
 * they can run in any order.
 */
#include "ExportSegments.h"
#include "support/MediaValues.h"
#include "ScriptedToolRunner.h"
#include "support/FutureWait.h"

#include "core/VelkError.h"
#include "services/tools/SegmentExport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

using namespace FFMpegService;
using namespace MediaValues;
using halyard::test::awaitFuture;

namespace {

// The container follows from the output file's name; only the encoder counts.
VelkMediaFormat encoderFormat(VelkCodecID codec, qint64 sampleRate = 0, qint64 bitrate = 0,
                              VelkChannelLayout layout = VelkChannelLayout::auto_)
{
    // A sample rate or bitrate of 0 means not set: the rate then comes from the source or a
    // default, and -b:a is left out.
    return outputFormat(VelkFormatID::mka, codec, sampleRate, layout, VelkBitrateMode::CBR, bitrate);
}

// Volume is a factor turned into decibels as 20*log10: 2 gives 6.02, printed 6.0, and 0.5 gives
// -6.0. The floor is -60 dB, so 0.0004, which would be about -68, ends there, as does 0, whose
// logarithm is not finite. A fade out starts at the segment's length less its own: 10 - 1.5 = 8.5.
TEST(SegmentExportArguments, FilterChainLevelsAndFades)
{
    struct Case { ExportSegment segment; const char* expected; };
    // A fade needs both its flag and a duration above zero. This segment and the next set one of
    // the two each, and neither may yield an afade.
    ExportSegment flagWithoutDuration = segment(0, 2);
    flagWithoutDuration.fadeIn = true;
    ExportSegment durationWithoutFlag = segment(0, 2);
    durationWithoutFlag.fadeInDuration = 3;
    // Comparisons with NaN are false, so a simple "below the floor" check would let it through
    // into the filter text. It has to come out as the floor level.
    ExportSegment notANumber = segment(0, 2, std::numeric_limits<double>::quiet_NaN());
    const Case cases[] = {
        {segment(0, 2, 0), "asetpts=PTS-STARTPTS,volume=-60.0dB"},
        {segment(0, 2, 0.0004), "asetpts=PTS-STARTPTS,volume=-60.0dB"},
        {notANumber, "asetpts=PTS-STARTPTS,volume=-60.0dB"},
        {segment(0, 2, 1), "asetpts=PTS-STARTPTS,volume=0.0dB"},
        {segment(0, 2, 2), "asetpts=PTS-STARTPTS,volume=6.0dB"},
        {segment(1, 3.5, 0.5, 0.25), "asetpts=PTS-STARTPTS,volume=-6.0dB,afade=t=in:d=0.250"},
        // Fades longer than the segment are cut to it.
        {segment(10, 12, 1, 5, 5), "asetpts=PTS-STARTPTS,volume=0.0dB,afade=t=in:d=2.000,afade=t=out:st=0.000:d=2.000"},
        {segment(10, 20, 1, 0, 1.5), "asetpts=PTS-STARTPTS,volume=0.0dB,afade=t=out:st=8.500:d=1.500"},
        {flagWithoutDuration, "asetpts=PTS-STARTPTS,volume=0.0dB"},
        {durationWithoutFlag, "asetpts=PTS-STARTPTS,volume=0.0dB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentFilterChain(c.segment), QString::fromLatin1(c.expected));
}

TEST(SegmentExportArguments, MergeGraphTrimsEachSegmentAndJoinsThemInOrder)
{
    // atrim keeps the source's timestamps, so asetpts has to come before the fades: the second
    // segment's samples would otherwise start at 10 s, past the end of a fade out that runs from 0
    // to 2, and be silent. The labels a0 and a1 follow list order, and n is their number.
    EXPECT_EQ(mergeFilterGraph({segment(1, 3.5, 0.5, 0.25), segment(10, 12, 1, 0, 5)}),
              "[0:a]atrim=start=1.000:end=3.500,asetpts=PTS-STARTPTS,volume=-6.0dB,afade=t=in:d=0.250[a0];"
              "[0:a]atrim=start=10.000:end=12.000,asetpts=PTS-STARTPTS,volume=0.0dB,afade=t=out:st=0.000:d=2.000[a1];"
              "[a0][a1]concat=n=2:v=0:a=1[out]");
    // One segment still passes through concat, so the [out] label that -map asks for exists for
    // any list length tested here.
    EXPECT_EQ(mergeFilterGraph({segment(0, 1)}),
              "[0:a]atrim=start=0.000:end=1.000,asetpts=PTS-STARTPTS,volume=0.0dB[a0];[a0]concat=n=1:v=0:a=1[out]");
}

TEST(SegmentExportArguments, WholeListsSeekBeforeTheInputAndOverwrite)
{
    const QUrl input = QUrl::fromLocalFile("/music/a:b.flac");
    const QUrl output = QUrl::fromLocalFile("/out/-1.mp3");
    const QStringList common{"-hide_banner", "-fflags", "+genpts", "-err_detect", "ignore_err", "-max_error_rate", "1.0"};
    // With -ss ahead of -i the output's clock starts at the seek point, so -to holds the length,
    // 3.5 - 1.25 = 2.25, and not the end position.
    EXPECT_EQ(segmentArguments(input, audio(48000), segment(1.25, 3.5), encoderFormat(VelkCodecID::libmp3lame, 0, 192000), output),
              QStringList({"-ss", "1.250"}) + common
                  + QStringList({"-vn", "-i", "file:/music/a:b.flac", "-to", "2.250", "-af",
                                 "asetpts=PTS-STARTPTS,volume=0.0dB", "-ar", "48000", "-ac", "2", "-c:a", "libmp3lame",
                                 "-b:a", "192k", "-progress", "pipe:1", "file:/out/-1.mp3", "-y"}));
    // No -ss or -to here, since atrim inside the graph does the cutting with positions in the
    // whole file.
    EXPECT_EQ(mergeArguments(input, audio(48000), {segment(0, 1)}, encoderFormat(VelkCodecID::flac), output),
              common
                  + QStringList({"-vn", "-i", "file:/music/a:b.flac", "-filter_complex", mergeFilterGraph({segment(0, 1)}),
                                 "-map", "[out]", "-ar", "48000", "-ac", "2", "-c:a", "flac", "-progress", "pipe:1",
                                 "file:/out/-1.mp3", "-y"}));
}

// What follows the filter: rate, channels, encoder and bitrate.
TEST(SegmentExportArguments, OutputSettings)
{
    using C = VelkCodecID;
    using L = VelkChannelLayout;
    VelkMediaInfo noAudio;
    struct Case { VelkMediaFormat format; VelkMediaInfo source; const char* expected; };
    // A positive requested rate wins over the source's, as 22050 over 48000 shows. Without either,
    // PCM falls back to 44100, while MP3 and Opus get no -ar at all. In the row with the absurd
    // values, the negative rate counts as not set and the bitrate is capped at 320k.
    const Case cases[] = {
        {encoderFormat(C::pcm_s16le), audio(48000), "-ar 48000 -ac 2 -c:a pcm_s16le"},
        {encoderFormat(C::pcm_s16le, 22050, 0, L::mono), audio(48000), "-ar 22050 -ac 1 -c:a pcm_s16le"},
        {encoderFormat(C::pcm_s16le), noAudio, "-ar 44100 -ac 2 -c:a pcm_s16le"},
        {encoderFormat(C::flac, 0, 320000, L::surround_5_1), audio(), "-ar 44100 -ac 6 -c:a flac -b:a 320k"},
        {encoderFormat(C::alac_at, 0, 0, L::surround_7_1), audio(), "-ar 44100 -ac 8 -c:a alac"},
        {encoderFormat(C::aac_at, 0, 256000), audio(), "-ar 44100 -ac 2 -c:a aac -b:a 256k"},
        // The source's rate only where the encoder takes it; ffmpeg then picks
        // the nearest rate the encoder has.
        {encoderFormat(C::libmp3lame, 0, 320000), audio(96000), "-ac 2 -c:a libmp3lame -b:a 320k"},
        {encoderFormat(C::libmp3lame, 0, 320000), audio(88200), "-ac 2 -c:a libmp3lame -b:a 320k"},
        {encoderFormat(C::libopus, 0, 128000), audio(44100), "-ac 2 -c:a libopus -b:a 128k"},
        {encoderFormat(C::libopus, 0, 128000), noAudio, "-ac 2 -c:a libopus -b:a 128k"},
        {encoderFormat(C::ac3, 0, 192000), audio(22050), "-ac 2 -c:a ac3 -b:a 192k"},
        // Stored values no encoder takes never reach ffmpeg.
        {encoderFormat(C::libmp3lame, -44100, 1000000000000000000), audio(48000), "-ar 48000 -ac 2 -c:a libmp3lame -b:a 320k"},
        {encoderFormat(C::flac, 0, -1), audio(), "-ar 44100 -ac 2 -c:a flac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const QStringList arguments = segmentArguments(QUrl::fromLocalFile("/in.wav"), c.source, segment(0, 1),
                                                       c.format, QUrl::fromLocalFile("/out.x"));
        // Up to the progress report asked for before the output.
        const qsizetype from = arguments.indexOf("-af") + 2;
        // The start index lies two past -af, which skips the option and its single filter
        // argument. Splitting the expected text at spaces works because none of these arguments
        // contains one.
        EXPECT_EQ(arguments.mid(from, arguments.indexOf("-progress") - from),
                  QString::fromLatin1(c.expected).split(' '));
    }
}

// These would make ffmpeg write an empty file and report success.
TEST(SegmentExportArguments, SegmentsWithoutSoundFailBeforeAnythingRuns)
{
    // A fresh folder guarantees that out.wav does not exist beforehand, so finding it later would
    // mean that an export wrote it.
    QTemporaryDir folder;
    const QUrl output = QUrl::fromLocalFile(folder.filePath("out.wav"));
    const VelkMediaInfo tenSeconds = audio(44100, 10);
    struct Case { ExportSegment segment; const char* message; };
    // Length is judged before position: the endless segment also runs past the file, yet is
    // reported as having no length. 2.0004 - 2 is 0.4 ms, which counts as none, and the message
    // rounds both ends to 2.000. A start exactly at the file's end, 10, is already outside.
    const Case cases[] = {
        {segment(3, 3), "Data is empty: The segment from 3.000 s to 3.000 s has no length"},
        {segment(5, 2), "Data is empty: The segment from 5.000 s to 2.000 s has no length"},
        {segment(2, 2.0004), "Data is empty: The segment from 2.000 s to 2.000 s has no length"},
        {segment(0, std::numeric_limits<double>::infinity()), "Data is empty: The segment from 0.000 s to inf s has no length"},
        {segment(10, 12), "Data is empty: The segment from 10.000 s to 12.000 s lies outside the file, which lasts 10.000 s"},
        {segment(-1, 2), "Data is empty: The segment from -1.000 s to 2.000 s lies outside the file, which lasts 10.000 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedToolRunner runner;
        try {
            // The call and the wait share one try block, so the error may be thrown directly or
            // arrive through the future.
            awaitFuture(cutSegment(QUrl::fromLocalFile("/in.wav"), tenSeconds, c.segment,
                                   encoderFormat(VelkCodecID::pcm_s16le), output, {}, runner));
            ADD_FAILURE() << "no error";
        } catch (const VelkError& error) {
            EXPECT_EQ(error.errorDescription(), QString::fromUtf8(c.message));
        }
        try {
            // The valid segment comes first, so the whole list has to be checked before any
            // cutting starts; one bad entry fails the export.
            awaitFuture(cutAndConcat(QUrl::fromLocalFile("/in.wav"), tenSeconds, {segment(0, 1), c.segment},
                         encoderFormat(VelkCodecID::pcm_s16le), output, {}, runner));
            ADD_FAILURE() << "no error";
        } catch (const VelkError& error) {
            EXPECT_EQ(error.errorDescription(), QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(runner.calls().empty());
        EXPECT_FALSE(QFile::exists(output.toLocalFile()));
    }

    ScriptedToolRunner runner;
    try {
        // An empty list has no segment to name, so it gets a message of its own.
        awaitFuture(cutAndConcat(QUrl::fromLocalFile("/in.wav"), tenSeconds, {}, encoderFormat(VelkCodecID::pcm_s16le),
                                 output, {}, runner));
        ADD_FAILURE() << "no error";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.errorDescription(), "Data is empty: No segments to export");
    }
    EXPECT_TRUE(runner.calls().empty());
}

} // namespace
