#pragma once

#include "core/FutureError.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFuture>

#include <exception>
#include <stdexcept>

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

} // namespace halyard::test
