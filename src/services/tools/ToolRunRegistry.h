#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <mutex>

#include <sys/types.h>

class ToolRun;

// Every tool run of the process that is under way, and the quitting of the
// application. The application begins to quit when its event loop has ended
// or its object is being destroyed; from then on no run may start, and
// neither may one while there is no application object. Every run under way
// then ends there and then: its child is asked to terminate and is killed
// when it has not ended a second later. With the event loop gone nothing else
// would ever end them, and at that moment the program waits for nothing else.
//
// Runs live on the main thread and are added, stopped and removed there;
// whether a run may start can be asked from any thread.
class ToolRunRegistry
{
public:
    // The one registry of the process.
    static ToolRunRegistry& shared();

    // Starts following the quitting of the current application object. Called
    // as each application object is made, so that quitting is known even when
    // the first run comes after it; admits() calls it too.
    void followApplication();

    // Whether a run may start now. Any thread.
    bool admits();

    // Main thread.
    void add(ToolRun* run);
    void remove(ToolRun* run);
    // Asks every run of the runner to stop; returns at once.
    void stopRunsOf(const void* runner);
    // Stops every run of the runner whose future its consumer has cancelled,
    // there and then; returns at once.
    void stopCancelledRunsOf(const void* runner);
    // The numbers of the runs under way, and their children.
    QList<quint64> liveRunNumbers() const;
    QList<pid_t> liveRunChildren() const;

private:
    ToolRunRegistry() = default;

    // Caller holds the mutex.
    void watchApplicationLocked(QCoreApplication* app);
    void beginQuit();
    static void applicationDestroying();

    std::mutex mutex_;
    bool quitting_ = false;
    // The application whose quitting is followed; guarded, so that a new
    // application object made where an old one was is still told apart.
    QPointer<QCoreApplication> watchedApp_;
    // Main thread only.
    QList<ToolRun*> runs_;
};
