#pragma once

#include "core/FutureError.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFuture>

#include <exception>
#include <stdexcept>
#include <vector>

namespace halyard::test {

// Waits for asynchronous work the way the program's own receivers do, with the
// event loop running (runs and their ticks live there), up to a hang limit;
// then answers the future's result or rethrows its error, as the work threw
// it. A future cancelled without an error rethrows VelkError::userCancelled;
// one still running at the limit fails the test.
template <typename T>
T awaitFuture(QFuture<T> future, int timeoutMs = 120000)
{
    if (!waitUntil([&future] { return future.isFinished(); }, timeoutMs)) {
        ADD_FAILURE() << "the work did not end within " << timeoutMs << " ms";
        throw std::runtime_error("the work did not end in time");
    }
    if (const std::exception_ptr error = FutureError::errorOf(future))
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// Starts the work of every index, `start(i)` answering its future, with at
// most `atOnce` of them under way at a time, and waits with the event loop
// running until all have ended (a hang limit for the whole). What each work
// gives or fails with is its own to record. Answers whether all ended.
template <typename Start>
bool awaitEach(qsizetype count, int atOnce, Start start, int timeoutMs = 600000)
{
    qsizetype next = 0;
    std::vector<QFuture<void>> underWay;
    const auto topUp = [&] {
        std::erase_if(underWay, [](const QFuture<void>& work) { return work.isFinished(); });
        while (next < count && qsizetype(underWay.size()) < atOnce)
            underWay.push_back(QFuture<void>(start(next++)));
        return next == count && underWay.empty();
    };
    const bool ended = waitUntil(topUp, timeoutMs);
    EXPECT_TRUE(ended) << "the work did not end within " << timeoutMs << " ms";
    return ended;
}

} // namespace halyard::test
