#pragma once

#include "core/SettledPromise.h"
#include "services/tools/ToolRunner.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

// One run of a tool as a child process, driven by the child's events on the
// main thread: standard input from the null device, both pipes read as data
// comes (QProcess keeps what it reads), ticks from a timer there, and the
// result handed to its promise once the child has ended.
//
// A stop asks the child to terminate and kills it when it has not ended a
// second later; the run then fails with VelkError::userCancelled, also when
// the child ended on its own meanwhile. Only this object signals its child,
// and only while QProcess has not reaped it (it reaps on this thread, when it
// reports the end), so no signal ever reaches a process id that may since
// belong to another process.
//
// A child of the application object: once ended it deletes itself, and what
// is left at the very end goes with the application.
class ToolRun final : public QObject
{
public:
    struct Launch
    {
        QString tool;
        QString program;
        QStringList arguments;
        ToolTick tick;
        // Takes standard output as it comes, when given; it is kept otherwise.
        OutputSink sink;
    };
    // Called once the child has started, before the run first looks at it.
    using StartedHook = std::function<void(QProcess& process)>;

    ToolRun(const void* runner, Launch launch, std::shared_ptr<SettledPromise<ToolOutput>> result,
            StartedHook started);
    ~ToolRun() override;

    // The runner that started it, to tell its runs apart.
    const void* runner() const { return runner_; }

    // Starts the child. Main thread.
    void begin();
    // Asks the run to stop; returns at once.
    void stop();

    // The application's last moment for these runs: every child is asked to
    // terminate, those not ended a second later are killed, and the call
    // returns once all of them have been reaped.
    static void endAll(const QList<ToolRun*>& runs);

    // How long a child asked to terminate gets before it is killed.
    static constexpr int terminationGraceMs = 1000;

private:
    void childStarted();
    void childFinished();
    void passOutputOn();
    void failedToStart();
    void tickNow();
    void nextTick();
    void killIfRunning();
    void succeed(const ToolOutput& output);
    void fail(const std::exception_ptr& error);
    void end();

    const void* const runner_;
    const Launch launch_;
    const std::shared_ptr<SettledPromise<ToolOutput>> result_;
    const StartedHook started_;
    QProcess process_;
    QTimer tickTimer_;
    QTimer killTimer_;
    QFutureWatcher<ToolOutput> consumer_;
    double elapsed_ = 0;
    bool stopRequested_ = false;
    // What the tick or the sink threw, reported instead of the stop it caused.
    std::exception_ptr tickFailure_;
    bool ended_ = false;
};
