/*
 * Feeds literal tool output to the ToolOutputText functions and compares the results: the seconds
 * of the last progress field, the text split into lines, and a failure's message in its full and
 * its shown form. No tool is run, so the cases depend on nothing but the bytes written here. Most
 * tests walk a table, and each row stands alone.
 */
#include "services/tools/ToolOutputText.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolOutputText, LastProgressTime)
{
    // No time field at all gives an empty optional, while a field that reads N/A gives 0. The last
    // field wins: 00:00:01.20 followed by 00:01:03.49 is 60 + 3.49 = 63.49. A leading minus covers
    // the minutes and seconds as well as the hours.
    struct Case { const char* name; QByteArray output; std::optional<double> seconds; };
    const Case cases[] = {
        {"progress lines end in a carriage return",
         "size=N/A time=00:00:01.20 bitrate=N/A\rsize=N/A time=00:01:03.49 bitrate=N/A\r\n", 63.49},
        {"nothing written", "size=N/A time=N/A bitrate=N/A\n", 0.0},
        {"a time before the start", "size=0kB time=-577014:32:22.77 bitrate=N/A\n", -577014 * 3600.0 - 32 * 60 - 22.77},
        {"no progress at all", "Input #0, wav, from 'a.wav':\n  Duration: 00:00:10.00\n", std::nullopt},
        // A tag is printed before the progress; only ffmpeg's own field counts.
        {"a tag that looks like one", "    comment : runtime=99:00:00.00\nsize=N/A time=00:00:02.00 x\n", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> seconds = ToolOutputText::lastProgressTime(c.output);
        // Both must agree on having a value before either is dereferenced below. A mismatch leaves
        // the whole test, so later cases do not run.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (seconds) {
            // Near -2.08e9 seconds neighbouring doubles are about 2.4e-7 apart, so the tolerance
            // allows a few rounding steps.
            EXPECT_NEAR(*seconds, *c.seconds, 1e-6);
        }
    }
}

TEST(ToolOutputText, BytesThatAreNotUtf8AreReplaced)
{
    // A \r\n pair is one break and a lone \r is another, so three lines come back with no empty
    // one among them.
    EXPECT_EQ(ToolOutputText::lines("title : Caf\xe9\r\nnext\rlast"),
              (QStringList{QString::fromUtf8("title : Caf\uFFFD"), "next", "last"}));
}

TEST(ToolOutputText, FailureDetail)
{
    // The status shows only when nothing but whitespace was printed: " \n\n" with status 3 gives
    // "ffmpeg exit 3". Printed text is kept with its final newline.
    struct Case { const char* tool; int status; QByteArray printed; QString detail; };
    const Case cases[] = {
        {"ffmpeg", 1, "a.wav: No such file or directory\n", "ffmpeg: a.wav: No such file or directory\n"},
        {"ffprobe", 1, "Caf\xe9: Invalid data\n", QString::fromUtf8("ffprobe: Caf\uFFFD: Invalid data\n")},
        {"ffmpeg", 9, "", "ffmpeg: ffmpeg exit 9"},
        {"ffmpeg", 3, " \n\n", "ffmpeg: ffmpeg exit 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolOutputText::failureDetail(c.tool, c.status, c.printed), c.detail) << c.printed.constData();
}

// Rows and alerts lead with the reason; the log keeps the whole text.
TEST(ToolOutputText, ShownFailureKeepsTheFirstAndLastLines)
{
    const QString shortText = "Tool execution failed: ffmpeg: a.wav: No such file or directory\n";
    EXPECT_EQ(ToolOutputText::shownFailure(shortText), shortText);
    EXPECT_EQ(ToolOutputText::shownFailure("Operation cancelled by user"), "Operation cancelled by user");

    QStringList output{"Tool execution failed: ffmpeg: Input #0, wav, from 'file:/music/a.wav':"};
    // With the lines added below this makes 46 entries. The first, an ellipsis and the last five
    // with text remain, so tag39 is the only tag left; the closing empty entry is dropped.
    for (int i = 0; i < 40; ++i)
        output << QStringLiteral("    tag%1 : value").arg(i);
    output << "Stream mapping:"
           << "[libopus @ 0x1] The bit rate 384000 bps is unsupported."
           << "Error initializing output stream 0:0 -- Error while opening encoder"
           << "Conversion failed!"
           << "";
    const QString shown = ToolOutputText::shownFailure(output.join('\n'));
    EXPECT_EQ(shown,
              QString::fromUtf8("Tool execution failed: ffmpeg: Input #0, wav, from 'file:/music/a.wav':\n\u2026\n"
                                "    tag39 : value\nStream mapping:\n"
                                "[libopus] The bit rate 384000 bps is unsupported.\n"
                                "Error initializing output stream 0:0 -- Error while opening encoder\n"
                                "Conversion failed!"));
}

// ffmpeg's addresses of its parts mean nothing to a user; the log keeps them.
TEST(ToolOutputText, ShownFailureLeavesOutAddresses)
{
    // The space before the @ goes with the address, and hex digits of either case count.
    struct Case { QString full; QString shown; };
    const Case cases[] = {
        {"Tool execution failed: ffprobe: [mp3 @ 0x55d5c8a0b2c0] Failed to read frame size: Could not seek to 1026.\n"
         "/music/x.mp3: Invalid argument\n",
         "Tool execution failed: ffprobe: [mp3] Failed to read frame size: Could not seek to 1026.\n"
         "/music/x.mp3: Invalid argument\n"},
        {"[aist#0:0/mp3 @ 0xABCDEF] a\n[Parsed_loudnorm_0 @ 0x1] b", "[aist#0:0/mp3] a\n[Parsed_loudnorm_0] b"},
        // Only an address that closes the bracket is one.
        {"[mp3 @ 0x1 x] kept, @ 0x2 kept, [@ 0xZZ] kept", "[mp3 @ 0x1 x] kept, @ 0x2 kept, [@ 0xZZ] kept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolOutputText::shownFailure(c.full), c.shown) << c.full.toStdString();

    // Every line carries an address, so whichever lines are kept, one left in would show.
    QStringList longer{"Tool execution failed: ffmpeg: [in#0 @ 0x5] Input #0, wav, from 'file:/music/a.wav':"};
    for (int i = 0; i < 10; ++i)
        longer << QStringLiteral("[mp3 @ 0x55d5c8a0] line %1").arg(i);
    EXPECT_FALSE(ToolOutputText::shownFailure(longer.join('\n')).contains("0x")) << "a shortened text too";
}

} // namespace
