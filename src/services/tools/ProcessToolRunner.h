#pragma once

#include "services/tools/ToolRunner.h"

#include <memory>

class QProcess;

// Runs the tools as real child processes: an argument list (never a shell),
// standard input from the null device, standard output and standard error
// collected separately and in full.
//
// Every run lives on the main thread, driven by its child's events, whichever
// thread starts it (a start elsewhere is handed there by a queued call); no
// thread waits while a child works. A run needs the application object and
// starts only while the application has not begun to quit (its event loop has
// not ended, its object is not being destroyed); otherwise it is refused with
// VelkError::userCancelled before any child starts.
//
// A run stops when its tick answers true or its tick's owner is gone (see
// tickOwnedBy()), when the consumer cancels its future, when stopAll() is
// called or the runner is destroyed, and when the application begins to quit.
// Each child leads a process group of its own, and a stop reaches the whole
// group, so that a tool that is a script running the real one as its child
// does not leave that child behind. Stopping asks the group to terminate and
// kills what is left of it when a second has passed, with or without a tick;
// the run then fails with VelkError::userCancelled once the child and the
// members its group had have ended. No signal ever reaches a process that is
// not of that run (see ToolProcessGroup).
class ProcessToolRunner : public ToolRunner
{
public:
    ProcessToolRunner();
    // Stops every run of this runner; their children end as a stop says.
    // Destroy it on the main thread.
    ~ProcessToolRunner() override;

    ProcessToolRunner(const ProcessToolRunner&) = delete;
    ProcessToolRunner& operator=(const ProcessToolRunner&) = delete;

    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick = {}) override;
    // The sink is called as the child's standard output comes, between two
    // turns of the main thread's event loop, with what the pipe held.
    QFuture<ToolOutput> startStreaming(const QString& tool, const QStringList& arguments, OutputSink sink,
                                       const ToolTick& tick = {}) override;

    void stopCancelledRuns() override;

    // Asks every run of this runner that is under way to stop; returns at
    // once. Main thread.
    void stopAll();

    // The file a run of the tool would start: the tool folder's entry when a
    // folder is set (whether or not the file is there), else the executable
    // beside the application, else the one on PATH. Throws
    // VelkError::toolNotExist when there is none.
    static QString executablePath(const QString& tool);

    // How long a child asked to terminate gets before it is killed.
    static constexpr int terminationGraceMs = 1000;

protected:
    // Called on the main thread once the child has started, before the run
    // first looks at it.
    virtual void launched(QProcess& process);

private:
    QFuture<ToolOutput> launch(const QString& tool, const QStringList& arguments, const ToolTick& tick,
                               OutputSink sink);

    // This runner while it lives; its runs reach it through this, on the main
    // thread, and find nothing once it is gone.
    const std::shared_ptr<ProcessToolRunner*> self_;
};
