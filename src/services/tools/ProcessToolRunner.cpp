#include "services/tools/ProcessToolRunner.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/ToolOutputText.h"
#include "services/tools/ToolRunRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The pause between two ticks; the elapsed count grows by this much per pause.
constexpr int tickPauseMs = 200;
constexpr double tickPauseSeconds = 0.2;
// How often a waiting run looks whether it has been asked to stop.
constexpr int stopCheckMs = 50;

using Registration = ToolRunRegistry::Registration;

enum class Wake { exited, stopRequested, timedOut };

// Waits for the child to exit until the deadline, looking for a stop request
// every few milliseconds. QProcess keeps reading both pipes into its buffers
// during every wait, so a child that prints a lot never blocks.
Wake waitForExit(QProcess& process, const Registration& registration, QDeadlineTimer deadline)
{
    for (;;) {
        if (registration.stopRequested())
            return Wake::stopRequested;
        const qint64 left = deadline.remainingTime();
        const int slice = left < 0 ? stopCheckMs : int(std::min<qint64>(left, stopCheckMs));
        // waitForFinished(0) still polls, which a worker thread (it has no
        // event loop) needs to notice an exit at all.
        if (process.waitForFinished(slice) || process.state() == QProcess::NotRunning)
            return Wake::exited;
        if (deadline.hasExpired())
            return Wake::timedOut;
    }
}

// Ends the child and reaps it. Called only on the thread that runs it: QProcess
// signals the child only while it has not reaped it, and it reaps only here.
void stopChild(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(ProcessToolRunner::terminationGraceMs) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
}

[[noreturn]] void cancel(QProcess& process)
{
    stopChild(process);
    throw VelkError::userCancelled();
}

} // namespace

ProcessToolRunner::~ProcessToolRunner()
{
    stopAll();
    ToolRunRegistry::shared().waitForRunsOf(this);
}

void ProcessToolRunner::stopAll()
{
    ToolRunRegistry::shared().stopRunsOf(this);
}

void ProcessToolRunner::launched(QProcess&) {}

QString ProcessToolRunner::executablePath(const QString& tool)
{
    if (const std::optional<QUrl> folder = FFMpegService::toolDirectoryURL())
        return QDir(folder->toLocalFile()).filePath(tool);

    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(tool));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();

    const QString onPath = QStandardPaths::findExecutable(tool);
    if (!onPath.isEmpty())
        return onPath;

    throw VelkError::toolNotExist(tool);
}

ToolOutput ProcessToolRunner::run(const QString& tool, const QStringList& arguments, const ToolTick& tick)
{
    const QString program = executablePath(tool);
    Registration registration(this);

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw PlatformError(process.errorString());
    launched(process);

    if (!tick) {
        if (waitForExit(process, registration, QDeadlineTimer(QDeadlineTimer::Forever)) != Wake::exited)
            cancel(process);
    } else {
        double elapsed = 0.0;
        while (process.state() != QProcess::NotRunning && !process.waitForFinished(0)) {
            if (registration.stopRequested())
                cancel(process);
            std::optional<bool> answer;
            try {
                answer = registration.callTick(tick, elapsed);
            } catch (...) {
                stopChild(process);
                throw;
            }
            if (!answer || *answer)
                cancel(process);
            const Wake wake = waitForExit(process, registration, QDeadlineTimer(tickPauseMs));
            if (wake == Wake::exited)
                break;
            if (wake == Wake::stopRequested)
                cancel(process);
            elapsed += tickPauseSeconds;
        }
    }

    // A stop that came as the child ended on its own still wins: the caller
    // asked for it and may already have let go of the result.
    if (registration.stopRequested())
        throw VelkError::userCancelled();

    ToolOutput output{process.readAllStandardOutput(), process.readAllStandardError()};
    // A child killed by a signal reports the signal's number as its status.
    const int status = process.exitCode();
    if (process.exitStatus() == QProcess::CrashExit || status != 0) {
        throw VelkError::toolRunFailed(ToolOutputText::failureDetail(tool, status, output.standardError));
    }
    return output;
}
