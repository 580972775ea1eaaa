#include "services/tools/ProcessToolRunner.h"

#include "core/PlatformError.h"
#include "core/Utf8.h"
#include "core/VelkError.h"
#include "platform/MainThread.h"
#include "services/tools/FFMpegService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <condition_variable>
#include <list>
#include <mutex>

#include <signal.h>

namespace {

// How long a child gets to honour a termination request before it is killed.
constexpr int terminationGraceMs = 10000;
// The pause between two ticks; the elapsed count grows by this much per pause.
constexpr int tickPauseMs = 200;
constexpr double tickPauseSeconds = 0.2;

struct ActiveRun
{
    qint64 pid = 0;
    bool stopRequested = false;
};

// One tick handed to the main thread. The worker may give up waiting for it
// (its runner is going away) only while the tick has not started; once it has
// started, the worker waits for it so the tick never outlives its run.
struct TickCall
{
    bool started = false;
    bool done = false;
    bool abandoned = false;
    bool answer = false;
    std::exception_ptr failure;
};

void stopChild(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(terminationGraceMs)) {
        process.kill();
        process.waitForFinished(-1);
    }
}

// waitForFinished(0) only polls; without it a worker thread, which has no event
// loop, would not notice an exit until its next wait.
bool hasExited(QProcess& process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(0);
}

} // namespace

// What a runner shares with its runs and with the quit handler, kept alive by
// whichever of them lasts longest.
class ToolRunRegistry
{
public:
    std::mutex mutex;
    std::condition_variable changed;
    std::list<ActiveRun> runs;
    QMetaObject::Connection quitConnection;

    // Caller holds the mutex.
    void stopAllLocked()
    {
        for (ActiveRun& run : runs) {
            run.stopRequested = true;
            if (run.pid > 0)
                ::kill(static_cast<pid_t>(run.pid), SIGTERM);
        }
        changed.notify_all();
    }

    static void connectToQuit(const std::shared_ptr<ToolRunRegistry>& self)
    {
        std::lock_guard lock(self->mutex);
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr || self->quitConnection)
            return;
        std::weak_ptr<ToolRunRegistry> weak = self;
        self->quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, [weak] {
            if (auto shared = weak.lock()) {
                std::lock_guard quitLock(shared->mutex);
                shared->stopAllLocked();
            }
        });
    }
};

namespace {

// Registers a run for the lifetime of one call of run().
class Registration
{
public:
    explicit Registration(std::shared_ptr<ToolRunRegistry>& shared)
        : shared_(shared)
    {
        std::lock_guard lock(shared_->mutex);
        shared_->runs.emplace_back();
        run_ = std::prev(shared_->runs.end());
    }

    ~Registration()
    {
        std::lock_guard lock(shared_->mutex);
        shared_->runs.erase(run_);
        shared_->changed.notify_all();
    }

    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // A stop that came while the child was being started is carried out now.
    void setPid(qint64 pid)
    {
        std::lock_guard lock(shared_->mutex);
        run_->pid = pid;
        if (run_->stopRequested && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }

    // Once the child has been reaped its pid may belong to someone else.
    void clearPid()
    {
        std::lock_guard lock(shared_->mutex);
        run_->pid = 0;
    }

    bool stopRequested() const
    {
        std::lock_guard lock(shared_->mutex);
        return run_->stopRequested;
    }

    // The tick's answer, or nothing when the runner stopped the run before the
    // main thread got to the tick.
    std::optional<bool> callTick(const ToolTick& tick, double elapsed)
    {
        if (MainThread::isCurrent())
            return tick(elapsed);

        // Not MainThread::runAndWait: a blocking call could never return once
        // the main thread has left its event loop (the application quitting),
        // and the quitting application waits for this very thread.
        auto call = std::make_shared<TickCall>();
        auto shared = shared_;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared, call, tick, elapsed] {
                {
                    std::lock_guard lock(shared->mutex);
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
                std::lock_guard lock(shared->mutex);
                call->done = true;
                call->answer = answer;
                call->failure = failure;
                shared->changed.notify_all();
            },
            Qt::QueuedConnection);

        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [&] { return call->done || (run_->stopRequested && !call->started); });
        if (!call->done) {
            call->abandoned = true;
            return std::nullopt;
        }
        if (call->failure)
            std::rethrow_exception(call->failure);
        return call->answer;
    }

private:
    std::shared_ptr<ToolRunRegistry> shared_;
    std::list<ActiveRun>::iterator run_;
};

} // namespace

ProcessToolRunner::ProcessToolRunner()
    : shared_(std::make_shared<ToolRunRegistry>())
{
    ToolRunRegistry::connectToQuit(shared_);
}

ProcessToolRunner::~ProcessToolRunner()
{
    std::unique_lock lock(shared_->mutex);
    shared_->stopAllLocked();
    shared_->changed.wait(lock, [this] { return shared_->runs.empty(); });
    QObject::disconnect(shared_->quitConnection);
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
    // The shared runner may be made before the application exists.
    ToolRunRegistry::connectToQuit(shared_);

    Registration registration(shared_);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw PlatformError(process.errorString());
    registration.setPid(process.processId());
    launched(process);

    // QProcess keeps reading both pipes into its buffers during every wait, so
    // a child that prints a lot on either stream never blocks.
    if (!tick) {
        process.waitForFinished(-1);
    } else {
        double elapsed = 0.0;
        while (!hasExited(process)) {
            std::optional<bool> answer;
            try {
                answer = registration.callTick(tick, elapsed);
            } catch (...) {
                stopChild(process);
                throw;
            }
            if (!answer || *answer) {
                stopChild(process);
                registration.clearPid();
                throw VelkError::userCancelled();
            }
            if (process.waitForFinished(tickPauseMs) || process.state() == QProcess::NotRunning)
                break;
            elapsed += tickPauseSeconds;
        }
    }
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    registration.clearPid();

    if (registration.stopRequested())
        throw VelkError::userCancelled();

    ToolOutput output{process.readAllStandardOutput(), process.readAllStandardError()};
    // A child killed by a signal reports the signal's number as its status.
    const int status = process.exitCode();
    if (process.exitStatus() == QProcess::CrashExit || status != 0) {
        const QString detail = isValidUtf8(output.standardError)
            ? QString::fromUtf8(output.standardError)
            : tool + QStringLiteral(" exit ") + QString::number(status);
        throw VelkError::toolRunFailed(tool + QStringLiteral(": ") + detail);
    }
    return output;
}
