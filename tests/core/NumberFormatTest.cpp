/*
 * Checks the exact text NumberFormat gives for fixed decimals, for the shortest form that reads
 * back as the same value, and for plain and padded integers. One test switches the process-wide C
 * locale, so it has to put the old one back for the tests that follow.
 */
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

TEST(NumberFormat, FixedRoundsLikePrintfWithAFullStop)
{
    struct Case { double value; int decimals; const char* expected; };
    // The double nearest to 0.0005 lies slightly above it, so three decimals round up to 0.001.
    const Case cases[] = {
        {1.5, 3, "1.500"},       {-12.3456, 1, "-12.3"}, {0.0005, 3, "0.001"},
        {29.97002997, 3, "29.970"}, {2.0, 0, "2"},       {1e20, 1, "100000000000000000000.0"},
        {std::numeric_limits<double>::infinity(), 3, "inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::fixed(c.value, c.decimals), QString::fromLatin1(c.expected)) << c.value;
}

TEST(NumberFormat, ShortestDecimalReadsBackAsTheSameFloat)
{
    struct Case { float value; const char* expected; };
    // Widened to double, 0.1f is about 0.10000000149, so the text "0.1" shows that digits are
    // chosen for float precision.
    const Case cases[] = {
        {-16.0f, "-16.0"}, {7.0f, "7.0"}, {-27.61f, "-27.61"}, {0.1f, "0.1"}, {-0.0f, "-0.0"},
        {1e10f, "10000000000.0"}, {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::shortestDecimal(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(NumberFormat, ShortestDecimalReadsBackAsTheSameDouble)
{
    struct Case { double value; const char* expected; };
    // 0.1 + 0.2 is not the double nearest to 0.3, so it needs 17 digits where 44.1 needs three.
    // Whole values keep a ".0", and 1e16 is written without an exponent.
    const Case cases[] = {
        {44.1, "44.1"}, {48.0, "48.0"}, {0.1 + 0.2, "0.30000000000000004"}, {-0.0, "-0.0"},
        {1e16, "10000000000000000.0"}, {11.025, "11.025"}, {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::shortestDecimal(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(NumberFormat, IgnoresACommaDecimalLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(NumberFormat::fixed(0.25, 3), QStringLiteral("0.250"));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberFormat, IntegersAndPadding)
{
    EXPECT_EQ(NumberFormat::integer(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(NumberFormat::zeroPadded(5, 2), QStringLiteral("05"));
    EXPECT_EQ(NumberFormat::zeroPadded(123, 2), QStringLiteral("123"));
    // The minus sign counts towards the width, so -5 at width 3 gets a single zero.
    EXPECT_EQ(NumberFormat::zeroPadded(-5, 3), QStringLiteral("-05"));
}

} // namespace
