/*
 * Launches external tools on the application's main thread and gives the caller a future straight
 * away, whichever thread it calls from. Both start methods go through launch(), which finds the
 * executable on the calling thread and then runs or queues the rest. Refusals on that path are
 * reported through the future, not thrown. Queued work reaches the runner through the shared cell
 * self_, and stopping goes through the shared ToolRunRegistry, which is given the runner's
 * address.
 */
#include "services/tools/ProcessToolRunner.h"

#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/ToolRun.h"
#include "services/tools/ToolRunRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

// The grace period is stated in both classes; changing one alone stops the build.
static_assert(ProcessToolRunner::terminationGraceMs == ToolRun::terminationGraceMs);

ProcessToolRunner::ProcessToolRunner()
    : self_(std::make_shared<ProcessToolRunner*>(this))
{
}

// The cell is cleared before the runs are stopped, so a launch still queued finds null instead of
// a dead runner. No lock guards it and launches read it on the main thread, so the runner should
// be destroyed there.
ProcessToolRunner::~ProcessToolRunner()
{
    *self_ = nullptr;
    stopAll();
}

void ProcessToolRunner::stopAll()
{
    ToolRunRegistry::shared().stopRunsOf(this);
}

void ProcessToolRunner::stopCancelledRuns()
{
    ToolRunRegistry::shared().stopCancelledRunsOf(this);
}

void ProcessToolRunner::launched(QProcess&) {}

QString ProcessToolRunner::executablePath(const QString& tool)
{
    // A configured folder settles the matter: the path is returned unchecked, and a tool missing
    // there is not looked for in the later places.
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

QFuture<ToolOutput> ProcessToolRunner::start(const QString& tool, const QStringList& arguments, const ToolTick& tick)
{
    return launch(tool, arguments, tick, {});
}

QFuture<ToolOutput> ProcessToolRunner::startStreaming(const QString& tool, const QStringList& arguments,
                                                      OutputSink sink, const ToolTick& tick)
{
    return launch(tool, arguments, tick, std::move(sink));
}

QFuture<ToolOutput> ProcessToolRunner::launch(const QString& tool, const QStringList& arguments, const ToolTick& tick,
                                              OutputSink sink)
{
    auto result = std::make_shared<SettledPromise<ToolOutput>>();
    const QFuture<ToolOutput> future = result->future();
    ToolRun::Launch launch;
    try {
        launch = {tool, executablePath(tool), arguments, tick, std::move(sink)};
    } catch (...) {
        result->fail(std::current_exception());
        return future;
    }
    QCoreApplication* const app = QCoreApplication::instance();
    if (!ToolRunRegistry::shared().admits() || app == nullptr) {
        result->fail(std::make_exception_ptr(VelkError::userCancelled()));
        return future;
    }
    // On the main thread; admitted again there, as quitting may have begun
    // on the way. A run whose runner went on the way, or whose future was
    // cancelled, does not start.
    const auto host = [self = self_, launch, result] {
        if (*self == nullptr || !ToolRunRegistry::shared().admits() || result->isCanceled()) {
            result->fail(std::make_exception_ptr(VelkError::userCancelled()));
            return;
        }
        // The callback holds the cell, not `this`, and tests it again because the runner may be
        // gone by the time the process is launched.
        auto* run = new ToolRun(*self, launch, result, [self](QProcess& process) {
            if (*self)
                (*self)->launched(process);
        });
        run->begin();
    };
    // On the main thread the run begins before launch() returns; from elsewhere it waits for the
    // event loop.
    if (QThread::currentThread() == app->thread())
        host();
    else
        QMetaObject::invokeMethod(app, host, Qt::QueuedConnection);
    return future;
}
