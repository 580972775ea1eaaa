#include "services/tools/ToolRunRegistry.h"

#include "core/VelkError.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// One tick handed to the main thread. The run may give up waiting for it (a
// stop came) only while the tick has not started; once it has, the run waits
// for it, so a tick never outlives its run.
struct TickCall
{
    bool started = false;
    bool done = false;
    bool abandoned = false;
    bool answer = false;
    std::exception_ptr failure;
};

void followNewApplication()
{
    ToolRunRegistry::shared().followApplication();
}

} // namespace

// Called from the constructor of every application object.
Q_COREAPP_STARTUP_FUNCTION(followNewApplication)

ToolRunRegistry& ToolRunRegistry::shared()
{
    // Never destroyed: ticks still queued on the main thread and the
    // application's quit hooks may reach it up to the very end of the process.
    static ToolRunRegistry* const registry = new ToolRunRegistry;
    return *registry;
}

void ToolRunRegistry::stopRunsOf(const void* runner)
{
    std::lock_guard lock(mutex_);
    for (Run& run : runs_) {
        if (run.runner == runner)
            run.stopRequested = true;
    }
    changed_.notify_all();
}

void ToolRunRegistry::waitForRunsOf(const void* runner)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return std::none_of(runs_.begin(), runs_.end(), [&](const Run& run) { return run.runner == runner; });
    });
}

void ToolRunRegistry::followApplication()
{
    std::lock_guard lock(mutex_);
    if (QCoreApplication* app = QCoreApplication::instance())
        watchApplicationLocked(app);
}

void ToolRunRegistry::watchApplicationLocked(QCoreApplication* app)
{
    if (watchedApp_.data() == app)
        return;
    // A new application object: the quitting of an earlier one is over.
    watchedApp_ = app;
    quitting_ = false;
    // aboutToQuit comes when the event loop has ended; the post routine when
    // the application object is being destroyed, also without an event loop,
    // and before it waits for the threads of the global pool.
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { shared().beginQuit(); });
    qAddPostRoutine(&ToolRunRegistry::applicationDestroying);
}

void ToolRunRegistry::beginQuit()
{
    std::lock_guard lock(mutex_);
    quitting_ = true;
    for (Run& run : runs_)
        run.stopRequested = true;
    changed_.notify_all();
}

void ToolRunRegistry::applicationDestroying()
{
    shared().beginQuit();
}

ToolRunRegistry::Registration::Registration(const void* runner)
    : registry_(ToolRunRegistry::shared())
{
    std::lock_guard lock(registry_.mutex_);
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application no tick could be served and no quit would end
    // the child.
    if (app == nullptr)
        throw VelkError::userCancelled();
    registry_.watchApplicationLocked(app);
    if (registry_.quitting_)
        throw VelkError::userCancelled();
    mainThread_ = app->thread();
    run_ = registry_.runs_.insert(registry_.runs_.end(), Run{runner, false});
}

ToolRunRegistry::Registration::~Registration()
{
    std::lock_guard lock(registry_.mutex_);
    registry_.runs_.erase(run_);
    registry_.changed_.notify_all();
}

bool ToolRunRegistry::Registration::stopRequested() const
{
    std::lock_guard lock(registry_.mutex_);
    return run_->stopRequested;
}

std::optional<bool> ToolRunRegistry::Registration::callTick(const ToolTick& tick, double elapsed)
{
    if (QThread::currentThread() == mainThread_) {
        if (stopRequested())
            return std::nullopt;
        return tick(elapsed);
    }

    // Not a blocking queued call: that could never return once the main
    // thread has left its event loop, and the quitting application waits for
    // this very thread. The tick is posted with the lock held, so quitting
    // cannot begin unnoticed in between; once it begins, every run is asked to
    // stop, which ends the wait below unless the tick is already running.
    auto call = std::make_shared<TickCall>();
    std::unique_lock lock(registry_.mutex_);
    if (run_->stopRequested)
        return std::nullopt;
    ToolRunRegistry* registry = &registry_;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [registry, call, tick, elapsed] {
            {
                std::lock_guard callLock(registry->mutex_);
                if (call->abandoned)
                    return;
                call->started = true;
            }
            bool answer = false;
            std::exception_ptr failure;
            try {
                answer = tick(elapsed);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard callLock(registry->mutex_);
            call->done = true;
            call->answer = answer;
            call->failure = failure;
            registry->changed_.notify_all();
        },
        Qt::QueuedConnection);

    registry_.changed_.wait(lock, [&] { return call->done || (run_->stopRequested && !call->started); });
    if (!call->done) {
        call->abandoned = true;
        return std::nullopt;
    }
    if (call->failure)
        std::rethrow_exception(call->failure);
    return call->answer;
}
