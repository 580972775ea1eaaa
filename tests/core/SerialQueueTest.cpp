/*
 * Checks that SerialQueue runs async() jobs in order on a single thread, that sync() returns its
 * job's result or rethrows its exception, and that destruction first runs what was submitted. The
 * vectors filled by jobs have no lock, so the test copies them out through sync().
 */
#include "core/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(SerialQueue, RunsJobsInOrderOnOneThreadOfItsOwn)
{
    SerialQueue queue(QStringLiteral("test.queue"));
    std::vector<int> order; // touched only by the queue's jobs
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 100; ++i) {
        queue.async([&order, &threads, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // sync waits behind every job submitted before it.
    const std::vector<int> seen = queue.sync([&order] { return order; });

    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    const std::vector<std::thread::id> seenThreads = queue.sync([&threads] { return threads; });
    for (std::thread::id id : seenThreads) {
        EXPECT_EQ(id, seenThreads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_TRUE(queue.sync([&queue] { return queue.isCurrent(); }));
}

TEST(SerialQueue, SyncRethrowsAndAFailingJobDoesNotStopTheQueue)
{
    SerialQueue queue(QStringLiteral("test.queue"));
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("job failed"); }), std::runtime_error);

    // No caller waits for this exception, so the queue has to absorb it. The 7 from the next sync
    // shows that its thread is still working.
    queue.async([] { throw std::runtime_error("nobody is waiting for this"); });
    EXPECT_EQ(queue.sync([] { return 7; }), 7);
}

TEST(SerialQueue, SyncFromItsOwnJobRunsDirectly)
{
    SerialQueue queue(QStringLiteral("test.queue"));
    // The inner sync is called on the queue's own thread. Queued behind the outer job, it would
    // wait for a job that cannot finish before it returns.
    const int result = queue.sync([&queue] { return queue.sync([] { return 42; }); });
    EXPECT_EQ(result, 42);
}

TEST(SerialQueue, DestructionRunsTheJobsAlreadySubmitted)
{
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        SerialQueue queue(QStringLiteral("test.queue"));
        // Holds the queue for 50 ms, so that the increments are likely still waiting when the
        // destructor starts.
        queue.async([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
        for (int i = 0; i < 200; ++i)
            queue.async([ran] { ++*ran; });
    }
    EXPECT_EQ(ran->load(), 200);
}

} // namespace
