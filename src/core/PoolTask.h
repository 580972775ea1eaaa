#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

// Short work that may block for a moment (looking at a file the user chose,
// reading a file a tool wrote) run on Qt's global thread pool, off the main
// thread. Never for waiting on a child or on other work: the pool has one
// thread per processor.
namespace PoolTask {

// Runs the work on the pool and answers its future, which ends with the
// work's result or with what it threw, unchanged (QtConcurrent would wrap
// exceptions that are not QExceptions).
template <typename Work>
auto run(QThreadPool& pool, Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    const QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

// The same on Qt's global pool.
template <typename Work>
auto run(Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    return run(*QThreadPool::globalInstance(), std::move(work));
}

} // namespace PoolTask
