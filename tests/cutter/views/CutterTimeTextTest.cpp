/*
 * Checks how times are written as minutes and seconds and read back, mainly through two tables of
 * cases. The helpers that walk the tables are plain functions, so the same cases run once in the
 * surrounding locale and once under a German one, where a comma is the decimal sign. Times too
 * large to write give a placeholder, and unreadable texts give no value.
 */
#include "ScopedGermanLocale.h"
#include "cutter/views/CutterTimeText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FormatCase
{
    double seconds;
    const char* text;
};

const FormatCase formatCases[] = {
    {0, "0:00.00"},
    {5.5, "0:05.50"},
    {65.5, "1:05.50"},
    {75.5, "1:15.50"},
    {130.25, "2:10.25"},
    {64.75, "1:04.75"},
    {3599.99, "59:59.99"},
    {3600, "60:00.00"},
    {3725, "62:05.00"},
    {12.3456, "0:12.35"},
    // Rounded from the double's exact value, like printf.
    {0.005, "0:00.01"},
    {0.004, "0:00.00"},
    // The seconds are rounded after the minutes are taken.
    {59.996, "0:60.00"},
    {59.999, "0:60.00"},
    {119.999, "1:60.00"},
    // The sign goes on each part that is not zero.
    {-5.5, "0:-5.50"},
    {-65.5, "-1:-5.50"},
    {-0.001, "0:-0.00"},
};

void expectFormatTable()
{
    for (const FormatCase& c : formatCases)
        EXPECT_EQ(CutterTimeText::format(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(CutterTimeText, FormatsMinutesAndSecondsWithHundredths)
{
    expectFormatTable();
}

TEST(CutterTimeText, ShowsThePlaceholderForTimesNoWholeNumberCanHold)
{
    // The last two lie just outside the signed 64-bit range: 2^63, and the nearest double below
    // -2^63.
    const double cases[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 9223372036854775808.0,
                            -9223372036854777856.0};
    for (double seconds : cases)
        EXPECT_EQ(CutterTimeText::format(seconds), CutterTimeText::placeholder()) << seconds;
    // The largest times that fit are still written out.
    EXPECT_EQ(CutterTimeText::format(9.2e18), QStringLiteral("153333333333333333:20.00"));
    // -2^63 itself still fits. Divided by 60 it leaves 153722867280912930 minutes and 8 seconds,
    // both negative.
    EXPECT_EQ(CutterTimeText::format(-9223372036854775808.0), QStringLiteral("-153722867280912930:-8.00"));
}

struct ParseCase
{
    const char* text;
    std::optional<double> seconds;
};

// The minutes times 60 are added to the seconds, and a sign counts for its own piece only: "-1:30"
// is -60 + 30 = -30. Seconds may pass 59, and minutes may have a fraction. In "1e307:0" both
// pieces are finite, but 1e307 * 60 is more than a double can hold.
const ParseCase parseCases[] = {
    {"90", 90},
    {"1:30", 90},
    {"1:30.5", 90.5},
    {"0:60.00", 60},
    {"0:12.35", 12.35},
    {"1:75", 135},
    {"-1:30", -30},
    {"1.5:0", 90},
    {"-3", -3},
    {"+5", 5},
    {"1.", 1},
    {".5", 0.5},
    {"1e2", 100},
    {"0x10", 16},
    {"1e-400", 0},
    {"", std::nullopt},
    {"abc", std::nullopt},
    {"1:2:3", std::nullopt},
    {"1:", std::nullopt},
    {":30", std::nullopt},
    {"1:30 ", std::nullopt},
    {" 1:30", std::nullopt},
    {" 5", std::nullopt},
    {"5 ", std::nullopt},
    {"1,5", std::nullopt},
    {"1:30,5", std::nullopt},
    // Values that are not finite are unreadable, in either piece and as a whole.
    {"inf", std::nullopt},
    {"-infinity", std::nullopt},
    {"nan", std::nullopt},
    {"1e400", std::nullopt},
    {"1:inf", std::nullopt},
    {"1e307:0", std::nullopt},
};

void expectParseTable()
{
    for (const ParseCase& c : parseCases) {
        const std::optional<double> read = CutterTimeText::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(read.has_value(), c.seconds.has_value()) << '"' << c.text << '"';
        // A mismatch has been reported above; an empty optional must not be dereferenced.
        if (read && c.seconds) {
            EXPECT_DOUBLE_EQ(*read, *c.seconds) << '"' << c.text << '"';
        }
    }
}

TEST(CutterTimeText, ReadsMinutesAndSecondsOrPlainSeconds)
{
    expectParseTable();
}

TEST(CutterTimeText, ReadsBackWhatItWrites)
{
    // These values have at most two decimals, so rounding loses nothing. -65.5 survives because it
    // is written "-1:-5.50", which reads as -60 - 5.5.
    for (double seconds : {0.0, 5.5, 65.5, 3599.99, 3725.0, -65.5})
        EXPECT_DOUBLE_EQ(*CutterTimeText::parse(CutterTimeText::format(seconds)), seconds) << seconds;
}

TEST(CutterTimeText, IgnoresTheUsersLocale)
{
    const ScopedGermanLocale german;
    expectFormatTable();
    expectParseTable();
    EXPECT_FALSE(CutterTimeText::readNumber(QStringLiteral("2,5")).has_value());
    // Logged and not skipped, since the checks under Qt's German locale did run.
    if (!german.hasCLocale())
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed; only Qt's locale was German";
}

TEST(CutterTimeText, NumbersWithCharactersBeyondAsciiDoNotRead)
{
    // A full-width digit, a no-break space and a null character at either end. The last matters
    // because C number parsing stops at a null and would take the rest for a clean "1".
    EXPECT_FALSE(CutterTimeText::readNumber(QStringLiteral("５")).has_value());
    EXPECT_FALSE(CutterTimeText::readNumber(QStringLiteral("1\u00a0")).has_value());
    EXPECT_FALSE(CutterTimeText::readNumber(QString(QChar(0)) + QStringLiteral("1")).has_value());
    EXPECT_FALSE(CutterTimeText::readNumber(QStringLiteral("1") + QChar(0)).has_value());
}

} // namespace
