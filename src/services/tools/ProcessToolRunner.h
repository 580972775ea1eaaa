#pragma once

#include "services/tools/ToolRunner.h"

#include <memory>

class QProcess;
class ToolRunRegistry;

// Runs the tools as real child processes: an argument list (never a shell),
// standard input from the null device, standard output and standard error
// collected separately and in full.
//
// Runs happen on the caller's thread; only the tick is taken to the main
// thread. Destroying the runner, or the application quitting, terminates every
// child still running, so no tool outlives the program; the destructor also
// waits until those runs have returned.
class ProcessToolRunner : public ToolRunner
{
public:
    ProcessToolRunner();
    ~ProcessToolRunner() override;

    ProcessToolRunner(const ProcessToolRunner&) = delete;
    ProcessToolRunner& operator=(const ProcessToolRunner&) = delete;

    ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick) override;

    // The file a run of the tool would start: the tool folder's entry when a
    // folder is set (whether or not the file is there), else the executable
    // beside the application, else the one on PATH. Throws
    // VelkError::toolNotExist when there is none.
    static QString executablePath(const QString& tool);

protected:
    // Called once the child has started, before the run begins to watch it.
    virtual void launched(QProcess& process);

private:
    std::shared_ptr<ToolRunRegistry> shared_;
};
