#include "platform/audio/StreamStallWatch.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using halyard::test::keepRunning;
using halyard::test::waitUntil;

constexpr std::chrono::milliseconds limit{150};
constexpr std::chrono::milliseconds startLimit{600};

class StreamStallWatchTest : public ::testing::Test
{
protected:
    qint64 heard = 0;
    int stoodStill = 0;
    int moved = 0;
    StreamStallWatch watch{limit, startLimit, [this] { return heard; }, {[this] { ++stoodStill; }, [this] { ++moved; }}};
};

TEST_F(StreamStallWatchTest, ACountThatStandsStillIsToldOnceAndItsRiseEachTime)
{
    watch.start();
    ASSERT_TRUE(waitUntil([&] { return stoodStill == 1; }));
    keepRunning(3 * int(limit.count()));
    EXPECT_EQ(stoodStill, 1) << "told again while it stood";
    EXPECT_EQ(moved, 0);

    heard = 100;
    ASSERT_TRUE(waitUntil([&] { return moved == 1; }));
    // Standing again after a rise is another stall.
    ASSERT_TRUE(waitUntil([&] { return stoodStill == 2; }));
    EXPECT_EQ(moved, 1);
}

// A connection that failed reads as nothing heard: no sign of a server that
// plays on.
TEST_F(StreamStallWatchTest, AFallIsNoRise)
{
    heard = 500;
    watch.start();
    heard = 0;
    ASSERT_TRUE(waitUntil([&] { return stoodStill == 1; }));
    heard = 400;
    keepRunning(3 * int(limit.count()));
    EXPECT_EQ(moved, 0);
}

// A count that rose while the main thread was busy is a rise, however late
// it is looked at; a stop ends the watch.
TEST_F(StreamStallWatchTest, ACountThatRoseWhileTheThreadWasBusyIsNoStall)
{
    watch.start();
    for (int step = 0; step < 3; ++step) {
        QThread::msleep(2 * limit.count());
        heard += 10;
        ASSERT_TRUE(waitUntil([&] { return moved == step + 1; }));
    }
    EXPECT_EQ(stoodStill, 0);

    watch.stop();
    EXPECT_FALSE(watch.isActive());
    keepRunning(3 * int(limit.count()));
    EXPECT_EQ(stoodStill, 0);
}

// For a while after a start the count may stand for the longer start limit.
TEST_F(StreamStallWatchTest, JustAfterAStartTheCountMayStandLonger)
{
    watch.start();
    keepRunning(int(limit.count()) * 2);
    EXPECT_EQ(stoodStill, 0) << "a server filling its buffer taken for a stopped one";
    ASSERT_TRUE(waitUntil([&] { return stoodStill == 1; }));

    // Past the start the shorter limit holds.
    heard = 10;
    ASSERT_TRUE(waitUntil([&] { return moved == 1; }));
    EXPECT_TRUE(waitUntil([&] { return stoodStill == 2; }, int(startLimit.count()) - 100));
}

// Starting afresh watches from the count as it is then, not as it was.
TEST_F(StreamStallWatchTest, AStartWatchesFromTheCountAsItIsThen)
{
    watch.start();
    watch.stop();
    heard = 1000;
    watch.start();
    ASSERT_TRUE(waitUntil([&] { return stoodStill == 1; }));
    EXPECT_EQ(moved, 0);
}

} // namespace
