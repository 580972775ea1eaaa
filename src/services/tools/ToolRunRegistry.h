#pragma once

#include "services/tools/ToolTick.h"

#include <QCoreApplication>
#include <QPointer>

#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

class QThread;

// Every tool run of the process that is under way, and the requests to stop
// them. A run is asked to stop when its runner goes away, and every run is
// when the application begins to quit: its event loop has ended (the main
// thread handles no more ticks) or its object is being destroyed. From then on
// no run may start, and neither may one while there is no application object.
//
// A stop is only a request. The thread that carries out the run ends the
// child itself, because only that thread knows whether the child has already
// been reaped; no other thread ever signals a process id that may since have
// been given to another process.
class ToolRunRegistry
{
public:
    class Registration;

    // The one registry of the process.
    static ToolRunRegistry& shared();

    // Starts following the quitting of the current application object. Called
    // as each application object is made, so that quitting is known even when
    // the first run comes after it; runs call it too.
    void followApplication();

    // Asks every run of the runner to stop; returns at once.
    void stopRunsOf(const void* runner);
    // Returns once no run of the runner is registered any more.
    void waitForRunsOf(const void* runner);

private:
    struct Run
    {
        const void* runner = nullptr;
        bool stopRequested = false;
    };

    ToolRunRegistry() = default;

    // Caller holds the mutex.
    void watchApplicationLocked(QCoreApplication* app);
    void beginQuit();
    static void applicationDestroying();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Run> runs_;
    bool quitting_ = false;
    // The application whose quitting is followed; guarded, so that a new
    // application object made where an old one was is still told apart.
    QPointer<QCoreApplication> watchedApp_;
};

// One run, registered for as long as it lives.
class ToolRunRegistry::Registration
{
public:
    // Throws VelkError::userCancelled when no run may start.
    explicit Registration(const void* runner);
    ~Registration();

    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    bool stopRequested() const;

    // Calls the tick on the main thread and returns its answer, or rethrows
    // what it threw. Nothing when the run is asked to stop before the main
    // thread gets to the tick; then the tick is never called.
    std::optional<bool> callTick(const ToolTick& tick, double elapsed);

private:
    ToolRunRegistry& registry_;
    std::list<Run>::iterator run_;
    QThread* mainThread_ = nullptr;
};
