#pragma once

#include "core/SettledPromise.h"
#include "services/tools/ToolProcessGroup.h"
#include "services/tools/ToolRunner.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

// One run of a tool as a child process, driven by the child's events on the
// main thread: standard input from the null device, both pipes read as data
// comes (QProcess keeps what it reads), ticks from a timer there, and the
// result handed to its promise once the child has ended.
//
// The child leads a process group of its own (see ToolProcessGroup). A stop
// asks the group to terminate and kills what is left of it a second later;
// the run then fails with VelkError::userCancelled, also when the child ended
// on its own meanwhile, once the child and the members of its group that were
// there when it was stopped have ended. Only this object signals its child's
// group, and only while QProcess has not reaped the child (it reaps on this
// thread, when it reports the end), so no signal ever reaches a group whose
// id may since belong to others.
//
// Once a run has ended, what its child started and left behind is ended too
// (see ToolDescendantSweep).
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
    // The run's number, given in start order; what its child starts carries
    // it (see ToolDescendantSweep).
    quint64 number() const { return number_; }
    // The child's process id while QProcess has not reaped it, else 0.
    pid_t childId() const;
    // Whether the consumer has cancelled the run's future.
    bool isCancelled() const { return result_->isCanceled(); }

    // Starts the child. Main thread.
    void begin();
    // Asks the run to stop: its child's group is asked to terminate there
    // and then, and killed a second later. Returns at once. Every stop of a
    // run comes through here.
    void stop();

    // The application's last moment for these runs: each is stopped, the
    // kill that no event loop will bring comes when the second is over, and
    // the call returns once all of them have been reaped, and what runs left
    // behind has ended too.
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
    void signalChild(int signal);
    void killIfRunning();
    void endStopped();
    std::exception_ptr stopError() const;
    void succeed(const ToolOutput& output);
    void fail(const std::exception_ptr& error);
    void end();

    const void* const runner_;
    const quint64 number_;
    // The child's process id, which is its group's, once it has started.
    pid_t groupId_ = 0;
    const Launch launch_;
    const std::shared_ptr<SettledPromise<ToolOutput>> result_;
    const StartedHook started_;
    QProcess process_;
    ToolProcessGroup group_;
    // Follow the members of the child's group that a stopped run waits for.
    QList<QSocketNotifier*> memberWatches_;
    QTimer tickTimer_;
    QTimer killTimer_;
    QFutureWatcher<ToolOutput> consumer_;
    double elapsed_ = 0;
    bool stopRequested_ = false;
    // What the tick or the sink threw, reported instead of the stop it caused.
    std::exception_ptr tickFailure_;
    bool ended_ = false;
};
