#pragma once

#include "services/tools/ToolRunner.h"

class QProcess;

// Runs the tools as real child processes: an argument list (never a shell),
// standard input from the null device, standard output and standard error
// collected separately and in full.
//
// Runs happen on the caller's thread; only the tick is taken to the main
// thread. A run needs the application object and starts only while the
// application has not begun to quit (its event loop has not ended, its object
// is not being destroyed); otherwise it is refused with
// VelkError::userCancelled before any child starts.
//
// A run stops when its tick answers true or its tick's owner is gone (see
// tickOwnedBy()), when stopAll() is called or the runner is destroyed, and
// when the application begins to quit. Stopping asks the child to terminate
// and kills it when it has not ended within a second, with or without a tick;
// the run then fails with VelkError::userCancelled. Only the thread carrying
// out a run ever signals its child, and only while the child has not been
// reaped, so no signal reaches a process that is not that running child.
class ProcessToolRunner : public ToolRunner
{
public:
    ProcessToolRunner() = default;
    // Stops every run of this runner and waits until they have returned.
    ~ProcessToolRunner() override;

    ProcessToolRunner(const ProcessToolRunner&) = delete;
    ProcessToolRunner& operator=(const ProcessToolRunner&) = delete;

    ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick) override;

    // Asks every run of this runner that is under way to stop; returns at once.
    void stopAll();

    // The file a run of the tool would start: the tool folder's entry when a
    // folder is set (whether or not the file is there), else the executable
    // beside the application, else the one on PATH. Throws
    // VelkError::toolNotExist when there is none.
    static QString executablePath(const QString& tool);

    // How long a child asked to terminate gets before it is killed.
    static constexpr int terminationGraceMs = 1000;

protected:
    // Called once the child has started, before the run begins to watch it.
    virtual void launched(QProcess& process);
};
