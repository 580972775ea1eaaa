#pragma once

#include "core/FutureError.h"
#include "core/SettledPromise.h"
#include "services/tools/ToolRunner.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

// Hands every run on to another runner and counts them, and how many were
// started in one turn of the main thread's event loop. A run asked for on
// another thread is started on the main thread from the event loop, as the
// process runner starts it, and counts in the turn that starts it.
//
// A turn ends when the main thread next takes the events posted to it: the
// count is cleared by an event posted at the turn's first start, which Qt
// delivers no sooner than in the next pass over the posted events.
class CountingToolRunner final : public ToolRunner
{
public:
    explicit CountingToolRunner(ToolRunner& inner)
        : inner_(&inner)
    {
    }

    ~CountingToolRunner() override { *alive_ = false; }

    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        return startStreaming(tool, arguments, {}, tick);
    }

    QFuture<ToolOutput> startStreaming(const QString& tool, const QStringList& arguments, OutputSink sink,
                                       const ToolTick& tick) override
    {
        ++asked_;
        auto result = std::make_shared<SettledPromise<ToolOutput>>();
        const auto startNow = [this, alive = alive_, tool, arguments, sink, tick, result] {
            if (!*alive)
                return;
            counted();
            QFuture<ToolOutput> run = sink ? inner_->startStreaming(tool, arguments, sink, tick)
                                           : inner_->start(tool, arguments, tick);
            run.then([result](const QFuture<ToolOutput>& done) {
                if (const std::exception_ptr error = FutureError::errorOf(done))
                    result->fail(error);
                else
                    result->succeed(done.result());
            });
        };
        QCoreApplication* const app = QCoreApplication::instance();
        if (QThread::currentThread() == app->thread())
            startNow();
        else
            QMetaObject::invokeMethod(app, startNow, Qt::QueuedConnection);
        return result->future();
    }

    // Runs asked for so far, from any thread.
    int asked() const { return asked_; }
    // The most runs started in one turn of the event loop.
    int mostInOneTurn() const { return mostInOneTurn_; }

private:
    void counted()
    {
        if (inThisTurn_++ == 0) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive = alive_] {
                    if (*alive)
                        inThisTurn_ = 0;
                },
                Qt::QueuedConnection);
        }
        mostInOneTurn_ = std::max(mostInOneTurn_, inThisTurn_);
    }

    ToolRunner* const inner_;
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::atomic<int> asked_ = 0;
    // Main thread.
    int inThisTurn_ = 0;
    int mostInOneTurn_ = 0;
};
