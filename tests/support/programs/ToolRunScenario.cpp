// A small program that lives and quits the way the application does while tool
// runs are under way, so that a test can watch from outside what a quitting
// process does with its runs and their children, and whether it ends at all.
//
//   halyard_tool_run_scenario <scenario> <tool folder> <start record> [<lines per run>]
//
// The tools in the folder append their process id to the start record when
// they start; a tool that starts processes of its own may record those too,
// and then says how many lines one run records (1 when not given). The
// program prints one line per run, "<run>: <outcome>", where the outcome is
// "ok" or the error's text. Like the application, it adopts its orphaned
// descendants.
#include "core/FutureError.h"
#include "core/PlatformError.h"
#include "platform/StandardPaths.h"
#include "platform/SystemLog.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/ToolDescendantSweep.h"
#include "support/ChildProcesses.h"
#include "support/RecordingSystemLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace {

QString startRecord;
int linesPerRun = 1;

QString outcomeOf(const std::function<void()>& run)
{
    try {
        run();
        return QStringLiteral("ok");
    } catch (const std::exception& error) {
        return localizedDescription(error);
    }
}

void report(const char* run, const QString& outcome)
{
    std::printf("%s: %s\n", run, qPrintable(outcome));
    std::fflush(stdout);
}

// How many runs have recorded all their processes.
int startedChildren()
{
    QFile file(startRecord);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n')) / linesPerRun;
}

const ToolTick goOn = [](double) { return false; };

// How a run ended; "still running" for one that has not.
template <typename T>
QString outcomeOf(const QFuture<T>& run)
{
    if (!run.isFinished())
        return QStringLiteral("still running");
    return outcomeOf([&] {
        if (const std::exception_ptr error = FutureError::errorOf(run))
            std::rethrow_exception(error);
    });
}

QFuture<ToolOutput> startLong(const ToolTick& tick)
{
    return FFMpegService::run(QStringLiteral("long"), {}, tick);
}

// Quits from the event loop once that many children have started.
void quitOnceStarted(int count)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [count] {
        if (startedChildren() >= count)
            QCoreApplication::quit();
    });
    poll->start(10);
}

// Runs with and without a tick are under way when the event loop ends.
void quitWhileRunning(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QFuture<ToolOutput> ticking = startLong(goOn);
    const QFuture<ToolOutput> plain = startLong({});
    quitOnceStarted(2);
    QCoreApplication::exec();
    report("ticking", outcomeOf(ticking));
    report("plain", outcomeOf(plain));
}

// The application object goes away without an event loop ever running.
void destroyedWhileRunning(int& argc, char** argv)
{
    QFuture<ToolOutput> ticking;
    QFuture<ToolOutput> plain;
    {
        QCoreApplication app(argc, argv);
        ticking = startLong(goOn);
        plain = startLong({});
        while (startedChildren() < 2)
            QThread::msleep(10);
    }
    report("ticking", outcomeOf(ticking));
    report("plain", outcomeOf(plain));
}

// Runs are asked for while the window is being torn down: the event loop has
// ended, on the main thread and on a worker.
void startAfterQuit(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    QFuture<ToolOutput> ticking;
    QFuture<ToolOutput> plain;
    std::thread worker([&] { ticking = startLong(goOn); });
    worker.join();
    plain = startLong({});
    QCoreApplication::processEvents();
    report("ticking", outcomeOf(ticking));
    report("plain", outcomeOf(plain));
}

// Runs are asked for once the application object is gone, on a worker and on
// the main thread.
void startAfterApplicationGone(int& argc, char** argv)
{
    {
        QCoreApplication app(argc, argv);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    QFuture<ToolOutput> onWorker;
    std::thread worker([&] { onWorker = startLong(goOn); });
    worker.join();
    report("worker", outcomeOf(onWorker));
    report("main", outcomeOf(startLong(goOn)));
}

// A probe is under way when the event loop ends.
void probeAtQuit(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QUrl file = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
    const QFuture<VelkMediaInfo> probe = FFMpegService::mediaInfo(file);
    quitOnceStarted(1);
    QCoreApplication::exec();
    report("probe", outcomeOf(probe));
}

// Serves the event loop, without quitting the application, until `done`
// answers true or the limit is over.
void serveUntil(const std::function<bool()>& done, int limitMs = 60000)
{
    const QDeadlineTimer limit(limitMs);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || limit.hasExpired())
            loop.quit();
    });
    poll.start(10);
    if (!done())
        loop.exec();
}

// How many of the processes the tools recorded are still there, reaped or
// not, once they have had far more than the time to be ended.
QString leftovers()
{
    const auto countLeft = [] {
        int left = 0;
        for (const qint64 pid : halyard::test::recordedPids(startRecord))
            left += halyard::test::processExists(pid) ? 1 : 0;
        return left;
    };
    serveUntil([&] { return countLeft() == 0; }, 20000);
    const int left = countLeft();
    return left == 0 ? QStringLiteral("none") : QString::number(left);
}

// The real ffmpeg's work: a short one, or one that lasts ten minutes.
QStringList ffmpegWork(int seconds)
{
    QStringList arguments{QStringLiteral("-hide_banner")};
    if (seconds > 1)
        arguments << QStringLiteral("-re");
    return arguments + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("anullsrc=r=8000:cl=mono"), QStringLiteral("-t"),
                                   QString::number(seconds), QStringLiteral("-f"), QStringLiteral("null"),
                                   QStringLiteral("-")};
}

// A run ends well; what its tool left behind is ended while the program goes
// on.
void leftoversAfterSuccess(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QFuture<ToolOutput> run = FFMpegService::run(QStringLiteral("ffmpeg"), ffmpegWork(1), goOn);
    serveUntil([&] { return run.isFinished(); });
    report("run", outcomeOf(run));
    report("left", leftovers());
}

// A run is stopped once its tool has started its children.
void leftoversAfterStop(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QFuture<ToolOutput> run = FFMpegService::run(QStringLiteral("ffmpeg"), ffmpegWork(600),
                                                       [](double) { return startedChildren() >= 1; });
    serveUntil([&] { return run.isFinished(); });
    report("run", outcomeOf(run));
    report("left", leftovers());
}

// A run ends well, and the event loop ends right after it.
void quitAfterSuccess(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QFuture<ToolOutput> run = FFMpegService::run(QStringLiteral("ffmpeg"), ffmpegWork(1), goOn);
    serveUntil([&] { return run.isFinished(); });
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    report("run", outcomeOf(run));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <scenario> <tool folder> <start record> [<lines per run>]\n", argv[0]);
        return 2;
    }
    if (argc == 5)
        linesPerRun = std::max(1, std::atoi(argv[4]));
    ToolDescendantSweep::adoptOrphans();
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    const QString toolFolder = QString::fromLocal8Bit(argv[2]);
    startRecord = QString::fromLocal8Bit(argv[3]);

    // Nothing of the scenario reaches the user's log folder or system log.
    RecordingSystemLog systemLog;
    SystemLog::setStandard(&systemLog);
    StandardPaths::setApplicationSupportOverride(toolFolder);
    FFMpegService::setToolDirectoryURL(QUrl::fromLocalFile(toolFolder));

    const std::map<QString, std::function<void(int&, char**)>> scenarios{
        {QStringLiteral("quit-while-running"), quitWhileRunning},
        {QStringLiteral("destroyed-while-running"), destroyedWhileRunning},
        {QStringLiteral("start-after-quit"), startAfterQuit},
        {QStringLiteral("start-after-application-gone"), startAfterApplicationGone},
        {QStringLiteral("probe-at-quit"), probeAtQuit},
        {QStringLiteral("leftovers-after-success"), leftoversAfterSuccess},
        {QStringLiteral("leftovers-after-stop"), leftoversAfterStop},
        {QStringLiteral("quit-after-success"), quitAfterSuccess},
    };
    const auto found = scenarios.find(scenario);
    if (found == scenarios.end()) {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    found->second(argc, argv);
    SystemLog::setStandard(nullptr);
    return 0;
}
