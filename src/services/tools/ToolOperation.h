#pragma once

#include "core/FutureError.h"
#include "core/SettledPromise.h"
#include "services/tools/ToolRunner.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <type_traits>

// The tool runs of one operation, stopped as one. The operation starts each
// of its runs through this runner and answers the future that follow() makes
// of its work. Cancelling that future, or a tick of one of its runs answering
// true, stops the operation: every run under way stops as a stopped run does
// and fails with VelkError::userCancelled, and every run asked for afterwards
// is refused with that error before it starts. The work then fails through
// its own steps for a failure (a claimed output is removed, a temporary file
// deleted). However it ends, the future ends once the work has and no run of
// it is under way, so that no child of the operation outlives its future.
//
// A cancel does not travel up a chain of continuations to the run at its
// start; this is what carries it there.
//
// Lives until the future of follow() has ended: the work starts nothing
// through it afterwards.
class ToolOperation final : public ToolRunner, public std::enable_shared_from_this<ToolOperation>
{
public:
    // Runs through `runner`, which must outlive the operation's runs.
    static std::shared_ptr<ToolOperation> over(ToolRunner& runner);

    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick = {}) override;
    QFuture<ToolOutput> startStreaming(const QString& tool, const QStringList& arguments, OutputSink sink,
                                       const ToolTick& tick = {}) override;

    // The operation's future: it ends as `work` does.
    template <typename T>
    QFuture<T> follow(const QFuture<T>& work)
    {
        auto operation = std::make_shared<SettledPromise<T>>();
        const QFuture<T> future = operation->future();
        stopWhenCancelled(QFuture<void>(future));
        // A work that ends cancelled skips this step; the promise, dropped
        // with it, then fails as stopped.
        QFuture<T>(work).then([operation, keep = shared_from_this()](const QFuture<T>& done) {
            keep->afterLastRun([operation, done] {
                if (const std::exception_ptr error = FutureError::errorOf(done)) {
                    operation->fail(error);
                    return;
                }
                if constexpr (std::is_void_v<T>)
                    operation->succeed();
                else
                    operation->succeed(done.result());
            });
        });
        return future;
    }

    // Stops the operation: its runs under way are stopped there and then when
    // called on the main thread, else as soon as the main thread turns to it.
    // Any thread; returns at once. Every stop of the operation comes here.
    void stop();
    // A run the operation answered whose future was cancelled stops the
    // whole operation, as its tick's stop would.
    void stopCancelledRuns() override;

private:
    struct Runs;
    class RunEnd;
    using Start = std::function<QFuture<ToolOutput>(const ToolTick& tick)>;

    explicit ToolOperation(ToolRunner& runner);

    QFuture<ToolOutput> startRun(const Start& start, const ToolTick& tick);
    void stopWhenCancelled(const QFuture<void>& operation);
    // Calls `then` once no run is under way, at once or as the last one ends.
    void afterLastRun(std::function<void()> then);

    ToolRunner& runner_;
    const std::shared_ptr<Runs> runs_;
};
