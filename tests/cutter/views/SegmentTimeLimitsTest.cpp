#include "cutter/views/SegmentTimeLimits.h"
#include "support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using halyard::test::nan;

TEST(SegmentTimeLimits, PropertyStripStartStaysBeforeTheEndAndInsideTheFile)
{
    struct Case
    {
        double value;
        double end;
        double result;
    };
    const Case cases[] = {
        {15, 20, 15},
        {25, 20, 19.9},   // at most the end minus the shortest length
        {-4, 20, 0},      // at least 0
        {3, 0.05, 0},     // an end below the shortest length: 0 wins
        {19.9, 20, 19.9},
        {nan, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SegmentTimeLimits::limitedStart(c.value, c.end), c.result) << c.value << " " << c.end;
}

TEST(SegmentTimeLimits, PropertyStripEndStaysAfterTheStartAndInsideTheFile)
{
    struct Case
    {
        double value;
        double start;
        double total;
        double result;
    };
    const Case cases[] = {
        {15, 10, 60, 15},
        {5, 10, 60, 10.1},    // at least the start plus the shortest length
        {75, 10, 60, 60},     // at most the file's length
        {59, 59.95, 60, 60},  // the file's length wins over the shortest length
        {nan, 10, 60, 60},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SegmentTimeLimits::limitedEnd(c.value, c.start, c.total), c.result) << c.value;
}

TEST(SegmentTimeLimits, EditorSaveRaisesOnlyFromBelow)
{
    EXPECT_EQ(SegmentTimeLimits::savedStart(12.35), 12.35);
    EXPECT_EQ(SegmentTimeLimits::savedStart(-3), 0);
    EXPECT_EQ(SegmentTimeLimits::savedStart(nan), 0);
    EXPECT_EQ(SegmentTimeLimits::savedStart(1e9), 1e9);
    EXPECT_DOUBLE_EQ(SegmentTimeLimits::savedEnd(90.05, 90), 90.1);
    EXPECT_EQ(SegmentTimeLimits::savedEnd(80, 75), 80);
    EXPECT_DOUBLE_EQ(SegmentTimeLimits::savedEnd(nan, 5), 5.1);
    EXPECT_EQ(SegmentTimeLimits::savedEnd(1e9, 5), 1e9);
}

} // namespace
