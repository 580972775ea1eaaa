#include "services/pipeline/VelkResourceLimiter.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

namespace {

// A script of acquisitions ("a", answering true or false) and releases ("r")
// run against a new limiter; the answers of the acquisitions in order.
QString answers(int slotCount, const QString& script)
{
    VelkResourceLimiter limiter(slotCount);
    QString result;
    for (const QChar step : script) {
        if (step == QLatin1Char('a'))
            result += limiter.acquireResource() ? QLatin1Char('T') : QLatin1Char('F');
        else
            limiter.releaseResource();
    }
    return result;
}

TEST(VelkResourceLimiter, GrantsAsManySlotsAsItHasWithoutWaiting)
{
    struct Case { int slotCount; const char* script; const char* answers; };
    const Case cases[] = {
        {2, "aaa", "TTF"},          // the third finds none and gives up at once
        {2, "aaara", "TTFT"},       // a release frees one slot
        {2, "aarraaa", "TTTTF"},    // both back, both taken again
        {0, "aaa", "FFF"},          // a pool of none never grants
        {0, "raa", "TF"},           // ... until something is released into it
        {2, "raaa", "TTT"},         // a release without an acquisition adds a slot
        {-3, "a", "F"},             // a negative count is no slot
    };
    for (const Case& c : cases)
        EXPECT_EQ(answers(c.slotCount, QString::fromLatin1(c.script)), QString::fromLatin1(c.answers)) << c.script;
}

TEST(VelkResourceLimiter, ThreadsRacingForTwoSlotsNeverHoldMoreThanTwo)
{
    constexpr int threadCount = 8;
    constexpr int rounds = 2000;
    VelkResourceLimiter limiter(2);
    std::atomic<int> held{0};
    std::atomic<int> mostHeld{0};
    std::atomic<int> grantedInFirstRace{0};
    std::barrier start(threadCount);

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            // First every thread tries once at the same moment, holding on to
            // what it gets: exactly two may win.
            start.arrive_and_wait();
            const bool won = limiter.acquireResource();
            if (won)
                ++grantedInFirstRace;
            start.arrive_and_wait();
            if (won)
                limiter.releaseResource();
            start.arrive_and_wait();

            // Then they take and give back slotCount as fast as they can.
            for (int round = 0; round < rounds; ++round) {
                if (!limiter.acquireResource())
                    continue;
                const int now = ++held;
                int most = mostHeld.load();
                while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
                }
                std::this_thread::yield();
                --held;
                limiter.releaseResource();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(grantedInFirstRace.load(), 2);
    EXPECT_LE(mostHeld.load(), 2);
    EXPECT_GE(mostHeld.load(), 1);
    // Every slot came back: two can be taken, not three.
    EXPECT_TRUE(limiter.acquireResource());
    EXPECT_TRUE(limiter.acquireResource());
    EXPECT_FALSE(limiter.acquireResource());
}

} // namespace
