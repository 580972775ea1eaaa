#include "services/tools/SilenceDetection.h"

#include <gtest/gtest.h>

using namespace FFMpegService;

namespace {

QByteArray report(const QStringList& lines)
{
    return lines.join('\n').toUtf8();
}

const QString tenSeconds = "  Duration: 00:00:10.00, start: 0.000000, bitrate: 1411 kb/s";

QString start(const char* at)
{
    return QStringLiteral("[silencedetect @ 0x55d5c8a0] silence_start: ") + at;
}

QString end(const char* at, const char* lasting = "1.5")
{
    return QStringLiteral("[silencedetect @ 0x55d5c8a0] silence_end: ") + at + " | silence_duration: " + lasting;
}

TEST(SilenceReport, StretchesBetweenTheSilences)
{
    struct Case { const char* name; QStringList lines; QList<SoundStretch> expected; };
    const Case cases[] = {
        {"silence at the start", {tenSeconds, start("0"), end("1.5")}, {{1.5, 10}}},
        {"last silence runs to the end", {tenSeconds, start("2"), end("3"), start("8")}, {{0, 2}, {3, 8}}},
        {"sound after the last silence", {tenSeconds, start("2"), end("3")}, {{0, 2}, {3, 10}}},
        {"no silence", {tenSeconds}, {{0, 10}}},
        {"no silence, no duration", {}, {{0, 0}}},
        {"silent throughout", {tenSeconds, start("0")}, {{0, 10}}},
        {"a gap of 5 ms is no sound", {tenSeconds, start("2"), end("3"), start("3.005"), end("4")},
         {{0, 2}, {4, 10}}},
        {"pieces that are no numbers are skipped", {tenSeconds, start("soon"), start("2"), end("3")},
         {{0, 2}, {3, 10}}},
        // Progress output without a line break of its own shares a line.
        {"report after progress text", {tenSeconds, "size=N/A time=00:00:10.00 bitrate=N/A\r" + start("2"), end("3")},
         {{0, 2}, {3, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseSilenceReport(report(c.lines)), c.expected);
    }
}

// A tag's value may hold the word anywhere; only the input's own line counts.
TEST(SilenceReport, DurationComesFromTheLineThatBeginsWithIt)
{
    const QStringList lines = {"Input #0, wav, from 'file:/tmp/a.wav':", "  Metadata:",
                               "    comment         : Duration: 01:00:00.00, recorded live",
                               "  Duration: 00:00:10.00, bitrate: 1411 kb/s", start("2"), end("3")};
    EXPECT_EQ(parseSilenceReport(report(lines)), (QList<SoundStretch>{{0, 2}, {3, 10}}));
}

// What a tag's value or name prints, even as whole lines of their own, is not
// the filter's report: only lines with its prefix after ffmpeg's last
// "Stream mapping:" line are.
TEST(SilenceReport, OnlyTheFiltersOwnLinesAfterTheInputsDescriptionCount)
{
    const QStringList lines = {
        "Input #0, mp3, from 'file:/tmp/a.mp3':",
        "  Metadata:",
        "    comment         : silence_start: 0.5",
        "    title           : silence_end: -40",
        "    x",
        start("0.25"),
        "Stream mapping:",
        end("-40"),
        "  Duration: 00:00:00.50, start: 0.000000, bitrate: 1 kb/s",
        "y: v",
        "  Duration: 00:00:10.00, start: 0.025057, bitrate: 64 kb/s",
        "Stream mapping:",
        "  Stream #0:0 -> #0:0 (mp3 (mp3float) -> pcm_s16le (native))",
        "silence_start: 1",
        " [silencedetect @ 0x1] silence_start: 1",
        "[silencedetect] silence_start: 1",
        "[silencedetect @ 0x55d5c8a0] x silence_start: 1",
        start("2"),
        end("3"),
        "size=N/A time=00:00:10.00 bitrate=N/A speed=158x    ",
    };
    EXPECT_EQ(parseSilenceReport(report(lines)), (QList<SoundStretch>{{0, 2}, {3, 10}}));
}

// ffmpeg prints a Latin-1 tag as it finds it: the lines around it still read.
TEST(SilenceReport, BytesThatAreNotUtf8AreReplaced)
{
    EXPECT_EQ(parseSilenceReport(QByteArray("    title : Caf\xe9\xff\n  Duration: 00:00:10.00, start: 0\n"
                                            "[silencedetect @ 0x1] silence_start: 2\n"
                                            "[silencedetect @ 0x1] silence_end: 3 | silence_duration: 1")),
              (QList<SoundStretch>{{0, 2}, {3, 10}}));
}

// A recorded or streamed Matroska file states no duration: how far ffmpeg
// decoded stands in for it, so the sound after the last silence is kept.
TEST(SilenceReport, LengthFromTheLastProgressLineWhenNoDurationIsStated)
{
    const QString noDuration = "  Duration: N/A, start: 0.000000, bitrate: N/A";
    const QString progress = "size=N/A time=00:00:01.20 bitrate=N/A speed=60x    ";
    const QString last = "size=N/A time=00:00:03.49 bitrate=N/A speed=67.3x    ";
    struct Case { const char* name; QStringList lines; QList<SoundStretch> expected; };
    const Case cases[] = {
        {"sound after the last silence", {noDuration, start("1.0"), progress + "\r" + end("2.5"), last},
         {{0, 1}, {2.5, 3.49}}},
        {"no silence", {noDuration, progress + "\r" + last}, {{0, 3.49}}},
        {"no duration line at all", {progress + "\r" + last}, {{0, 3.49}}},
        // Decoding ended before the stated length (padding, an estimate, a
        // lying header): the sound ends there.
        {"stated duration beyond the decoded end", {tenSeconds, start("2"), end("3"), last}, {{0, 2}, {3, 3.49}}},
        {"silence to the decoded end", {tenSeconds, start("2"), end("3"), start("3.2"), progress + "\r" + end("3.49"), last},
         {{0, 2}, {3, 3.2}}},
        // A header that states less than is decoded bounds the sound.
        {"stated duration before the decoded end", {"  Duration: 00:00:02.50, bitrate: 16 kb/s", start("1"), end("2"), last},
         {{0, 1}, {2, 2.5}}},
        {"nothing decoded", {noDuration, "size=N/A time=N/A bitrate=N/A"}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseSilenceReport(report(c.lines)), c.expected);
    }
}

TEST(SilenceReport, TimeText)
{
    struct Case { const char* text; double seconds; };
    const Case cases[] = {
        {"00:03:25.47", 205.47}, {"01:02:03.5", 3723.5}, {"00:00:25.470", 25.47}, {"00:00:00.05", 0.05},
        {"00:01:10", 70},        {"3:25", 0},            {"N/A", 0},             {"x:01:10.5", 70.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parseTimeText(c.text), c.seconds) << c.text;
}

TEST(SilenceReport, FilterText)
{
    EXPECT_EQ(silenceFilter(-30, 0.5), "silencedetect=n=-30.0dB:d=0.500");
    EXPECT_EQ(silenceFilter(-42.26, 1.2344), "silencedetect=n=-42.3dB:d=1.234");
}

} // namespace
