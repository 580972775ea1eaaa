#include "services/tools/ToolOperation.h"

#include "core/VelkError.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QList>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>

// The runs under way, as their runner answered them; shared with the ticks
// and the watch of the operation's future, which may outlive the operation.
struct ToolOperation::Runs : std::enable_shared_from_this<ToolOperation::Runs>
{
    // A run: the future its runner answered, and the one the operation
    // answered for it.
    struct Run
    {
        QFuture<ToolOutput> started;
        QFuture<ToolOutput> answered;
    };

    explicit Runs(ToolRunner& runner)
        : runner(&runner)
    {
    }

    // Reached only while one of the runs is under way, which it outlives.
    ToolRunner* const runner;
    std::mutex mutex;
    bool stopped = false;
    // For stopping them.
    QList<Run> underWay;
    // How many have not ended, and what waits for none to be left.
    int unfinished = 0;
    std::function<void()> whenNoneLeft;

    void ended()
    {
        std::function<void()> then;
        {
            const std::lock_guard lock(mutex);
            // An ended run's future may hold the step that tells of its end,
            // and that step these runs: let go of it, or neither is freed.
            underWay.removeIf([](const Run& run) { return run.started.isFinished(); });
            if (--unfinished == 0)
                then.swap(whenNoneLeft);
        }
        if (then)
            then();
    }

    // The one way the operation's runs stop, whatever asked for it.
    void stop()
    {
        QList<Run> stopping;
        {
            const std::lock_guard lock(mutex);
            stopped = true;
            stopping.swap(underWay);
        }
        // A runner stops a run whose future is cancelled.
        for (Run& run : stopping)
            run.started.cancel();
        if (!stopping.isEmpty())
            haveCancelledRunsStopped(shared_from_this());
    }

    // Whether the consumer of a run cancelled the future answered for it.
    bool hasCancelledRun()
    {
        const std::lock_guard lock(mutex);
        return std::any_of(underWay.cbegin(), underWay.cend(),
                           [](const Run& run) { return run.answered.isCanceled(); });
    }

    // Has the runner stop the cancelled runs at once, rather than when it
    // hears of the cancel: on the main thread, where runs are stopped.
    static void haveCancelledRunsStopped(const std::shared_ptr<Runs>& runs)
    {
        QCoreApplication* const app = QCoreApplication::instance();
        if (app == nullptr)
            return;
        if (QThread::currentThread() == app->thread()) {
            runs->runner->stopCancelledRuns();
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [runs] {
                bool underWay = false;
                {
                    const std::lock_guard lock(runs->mutex);
                    underWay = runs->unfinished > 0;
                }
                if (underWay)
                    runs->runner->stopCancelledRuns();
            },
            Qt::QueuedConnection);
    }
};

std::shared_ptr<ToolOperation> ToolOperation::over(ToolRunner& runner)
{
    return std::shared_ptr<ToolOperation>(new ToolOperation(runner));
}

ToolOperation::ToolOperation(ToolRunner& runner)
    : runner_(runner)
    , runs_(std::make_shared<Runs>(runner))
{
}

QFuture<ToolOutput> ToolOperation::start(const QString& tool, const QStringList& arguments, const ToolTick& tick)
{
    return startRun([this, tool, arguments](const ToolTick& runTick) { return runner_.start(tool, arguments, runTick); },
                    tick);
}

QFuture<ToolOutput> ToolOperation::startStreaming(const QString& tool, const QStringList& arguments, OutputSink sink,
                                                  const ToolTick& tick)
{
    return startRun(
        [this, tool, arguments, sink = std::move(sink)](const ToolTick& runTick) {
            return runner_.startStreaming(tool, arguments, sink, runTick);
        },
        tick);
}

void ToolOperation::stop()
{
    runs_->stop();
}

void ToolOperation::stopCancelledRuns()
{
    // A run of the operation is the operation: a cancel of one stops all.
    if (runs_->hasCancelledRun())
        runs_->stop();
}

// Tells the runs once that one of them has ended: when asked, or when it is
// dropped untold (the step that would ask was skipped).
class ToolOperation::RunEnd
{
public:
    explicit RunEnd(std::shared_ptr<Runs> runs)
        : runs_(std::move(runs))
    {
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;
    ~RunEnd() { tell(); }

    void tell()
    {
        if (!told_.exchange(true))
            runs_->ended();
    }

private:
    const std::shared_ptr<Runs> runs_;
    std::atomic<bool> told_ = false;
};

void ToolOperation::afterLastRun(std::function<void()> then)
{
    {
        const std::lock_guard lock(runs_->mutex);
        if (runs_->unfinished > 0) {
            runs_->whenNoneLeft = std::move(then);
            return;
        }
    }
    then();
}

QFuture<ToolOutput> ToolOperation::startRun(const Start& start, const ToolTick& tick)
{
    const std::shared_ptr<Runs> runs = runs_;
    {
        const std::lock_guard lock(runs->mutex);
        if (runs->stopped)
            return QtFuture::makeExceptionalFuture<ToolOutput>(VelkError::userCancelled());
    }
    // A tick's stop is the operation's: the other runs stop with this one.
    ToolTick runTick;
    if (tick) {
        runTick = [runs, tick](double elapsed) {
            {
                const std::lock_guard lock(runs->mutex);
                if (runs->stopped)
                    return true;
            }
            if (!tick(elapsed))
                return false;
            runs->stop();
            return true;
        };
    }
    {
        const std::lock_guard lock(runs->mutex);
        ++runs->unfinished;
    }
    // Counts the run as ended as the step below hands on its outcome, or
    // once the step is dropped unrun. The step says so itself: the future may
    // keep the step, and what it holds, for as long as the future lives. It
    // says so before it hands the outcome on, so that work which follows the
    // outcome on another thread never finds this run still counted: the
    // operation's end would then wait for this thread to come round.
    const auto ending = std::make_shared<RunEnd>(runs);
    QFuture<ToolOutput> started = start(runTick);
    // A stopped run's future ends cancelled, and a step that follows a
    // cancelled future is skipped, even one that takes the future to look at
    // its failure. The work is told of the stop as an error instead, so that
    // its steps for a failure run: this promise, dropped unsettled with the
    // skipped step, fails with VelkError::userCancelled.
    auto result = std::make_shared<SettledPromise<ToolOutput>>();
    bool stopMeanwhile = false;
    {
        const std::lock_guard lock(runs->mutex);
        stopMeanwhile = runs->stopped;
        if (!stopMeanwhile)
            runs->underWay.append({started, result->future()});
    }
    if (stopMeanwhile) {
        started.cancel();
        Runs::haveCancelledRunsStopped(runs);
    }
    started.then([result, ending](const QFuture<ToolOutput>& done) {
        ending->tell();
        if (const std::exception_ptr error = FutureError::errorOf(done))
            result->fail(error);
        else
            result->succeed(done.result());
    });
    return result->future();
}

void ToolOperation::stopWhenCancelled(const QFuture<void>& operation)
{
    QCoreApplication* const app = QCoreApplication::instance();
    // Without an application no run starts at all.
    if (app == nullptr)
        return;
    // Watched on the main thread, whose event loop tells of a cancel at once.
    const auto watch = [operation, runs = runs_, app] {
        auto* watcher = new QFutureWatcher<void>(app);
        QObject::connect(watcher, &QFutureWatcherBase::canceled, watcher, [runs] { runs->stop(); });
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
        watcher->setFuture(operation);
        if (operation.isCanceled())
            runs->stop();
    };
    if (QThread::currentThread() == app->thread())
        watch();
    else
        QMetaObject::invokeMethod(app, watch, Qt::QueuedConnection);
}
