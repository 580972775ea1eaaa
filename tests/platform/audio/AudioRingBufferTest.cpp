/*
 * Checks a bounded byte queue that one thread fills while another drains it. The writer blocks in
 * write() while the queue is full and then calls finishWriting(); the reader keeps calling read()
 * until isDrained(), which needs both an empty queue and a finished writer. A stop token frees a
 * blocked writer, and clear() readies the queue for another round.
 */
#include "platform/audio/AudioRingBuffer.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using halyard::test::waitUntil;

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, byte 256 is (1792 + 1) &
// 0xff = 1. A block dropped or repeated at that distance therefore shows up in the comparison.
std::vector<char> pattern(qsizetype length)
{
    std::vector<char> bytes(size_t(length), 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// A writer with far more than the capacity waits for the reader; the reader
// gets every byte in order however its reads split the data, and the queue
// never holds more than its capacity.
TEST(AudioRingBuffer, PassesEverythingInOrderWithoutGoingPastItsCapacity)
{
    constexpr qsizetype capacity = 1000;
    AudioRingBuffer ring(capacity);
    const std::vector<char> sent = pattern(capacity * 10 + 123);
    std::atomic<bool> written = false;
    std::jthread writer([&](std::stop_token stop) {
        EXPECT_TRUE(ring.write(sent.data(), qsizetype(sent.size()), stop));
        ring.finishWriting();
        written = true;
    });

    ASSERT_TRUE(waitUntil([&] { return ring.size() == capacity; }));
    EXPECT_FALSE(written.load()) << "the writer went on with the queue full";

    std::vector<char> received;
    // 1500 exceeds the capacity, so that read can only come back short; `chunk` has room for the
    // largest request.
    const qsizetype readSizes[] = {1, 999, 1000, 1500, 7, 333};
    std::vector<char> chunk(2000);
    for (int i = 0; !ring.isDrained(); ++i) {
        EXPECT_LE(ring.size(), capacity);
        const qsizetype got = ring.read(chunk.data(), readSizes[i % std::size(readSizes)]);
        received.insert(received.end(), chunk.begin(), chunk.begin() + got);
        if (got == 0)
            std::this_thread::yield();
    }
    // Drained once the writer has finished writing, a moment before it says so.
    writer.join();
    EXPECT_TRUE(written.load());
    EXPECT_EQ(received, sent);
}

TEST(AudioRingBuffer, AWaitingWriterGivesUpWhenAskedToStop)
{
    AudioRingBuffer ring(64);
    const std::vector<char> sent = pattern(200);
    // Starts as true so that the false checked below can only come from write().
    std::atomic<bool> result = true;
    std::jthread writer([&](std::stop_token stop) { result = ring.write(sent.data(), qsizetype(sent.size()), stop); });
    ASSERT_TRUE(waitUntil([&] { return ring.size() == 64; }));
    writer.request_stop();
    writer.join();
    EXPECT_FALSE(result.load());
    // The bytes accepted before the stop stay in the queue.
    EXPECT_EQ(ring.size(), 64);
}

TEST(AudioRingBuffer, ClearEmptiesItForANewWriter)
{
    AudioRingBuffer ring(16);
    const std::vector<char> sent = pattern(10);
    // Never asked to stop; 10 bytes fit into 16, so write() returns without a reader.
    std::stop_source never;
    ASSERT_TRUE(ring.write(sent.data(), 10, never.get_token()));
    ring.finishWriting();
    EXPECT_FALSE(ring.isDrained()) << "drained while bytes are still waiting";

    ring.clear();
    EXPECT_EQ(ring.size(), 0);
    EXPECT_FALSE(ring.isDrained()) << "a cleared queue waits for its new writer";
    // Starts at offset 4 so that leftovers of the first write could not pass for these bytes.
    ASSERT_TRUE(ring.write(sent.data() + 4, 6, never.get_token()));
    ring.finishWriting();
    char out[16] = {};
    EXPECT_EQ(ring.read(out, 16), 6);
    EXPECT_EQ(std::vector<char>(out, out + 6), std::vector<char>(sent.begin() + 4, sent.end()));
    EXPECT_TRUE(ring.isDrained());
}

} // namespace
