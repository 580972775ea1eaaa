#include "FailureOf.h"
#include "SentSignals.h"
#include "StubToolFixture.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/tools/ProcessToolRunner.h"
#include "services/tools/ToolOperation.h"
#include "support/ChildProcesses.h"
#include "support/FutureWait.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <memory>

#include <signal.h>

namespace {

using ToolRunnerTest = StubToolFixture;
using halyard::test::awaitFuture;
using halyard::test::processExists;
using halyard::test::processRuns;
using halyard::test::waitUntil;

// One run through the shared runner, waited for with the event loop running.
ToolOutput runTool(const QString& tool, const QStringList& arguments = {}, const ToolTick& tick = {})
{
    return awaitFuture(FFMpegService::run(tool, arguments, tick));
}

// A script body that records its pid and then becomes a long sleep, so the
// recorded pid is the child the runner started.
QByteArray sleeperBody(const QString& pidFile, int seconds)
{
    return "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep " + QByteArray::number(seconds);
}

qint64 readPid(const QString& pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

VelkError::Kind velkErrorKindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VelkError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no VelkError thrown";
    return VelkError::Kind::notImplemented;
}

TEST_F(ToolRunnerTest, HandsArgumentsOverUnchangedWithNothingOnStandardInput)
{
    writeTool("echoargs", "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\ncat\necho end");
    const QStringList arguments{"a b", "$HOME", "*", "", "'q'", "ü;|"};
    const ToolOutput output = runTool("echoargs", arguments);
    EXPECT_EQ(QString::fromUtf8(output.standardOutput), "<a b>\n<$HOME>\n<*>\n<>\n<'q'>\n<ü;|>\nend\n");
    EXPECT_TRUE(output.standardError.isEmpty());
}

TEST_F(ToolRunnerTest, MegabytesOnBothStreamsComeBackWhole)
{
    writeTool("chatty", "i=0\nwhile [ $i -lt 4 ]; do\n"
                        "  head -c 1048576 /dev/zero\n"
                        "  head -c 1048576 /dev/zero | tr '\\000' e >&2\n"
                        "  i=$((i+1))\ndone");
    const qsizetype size = 4 * 1048576;
    for (const bool withTick : {false, true}) {
        SCOPED_TRACE(withTick ? "with tick" : "without tick");
        const ToolTick tick = withTick ? ToolTick([](double) { return false; }) : ToolTick();
        const ToolOutput output = runTool("chatty", {}, tick);
        EXPECT_EQ(output.standardOutput.size(), size);
        EXPECT_EQ(output.standardOutput.count('\0'), size);
        EXPECT_EQ(output.standardError.size(), size);
        EXPECT_EQ(output.standardError.count('e'), size);
    }
}

// Output too large to hold goes to a sink as it comes; standard error is kept.
TEST_F(ToolRunnerTest, StreamedOutputComesInPiecesAndASinkThatThrowsStopsTheRun)
{
    writeTool("streaming", "i=0\nwhile [ $i -lt 8 ]; do\n"
                           "  head -c 1048576 /dev/zero | tr '\\000' \"$i\"\n"
                           "  i=$((i+1))\ndone\necho done >&2");
    ProcessToolRunner runner;
    QList<qsizetype> pieces;
    QByteArray streamed;
    const ToolOutput output = awaitFuture(runner.startStreaming("streaming", {}, [&](const QByteArray& piece) {
        pieces.append(piece.size());
        streamed += piece;
    }));
    EXPECT_TRUE(output.standardOutput.isEmpty());
    EXPECT_EQ(output.standardError, QByteArray("done\n"));
    ASSERT_EQ(streamed.size(), 8 * 1048576);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(streamed.count(char('0' + i)), 1048576) << i;
    EXPECT_GT(pieces.size(), 8);

    const QString pid = path("pid");
    writeTool("endless", "echo $$ > '" + pid.toUtf8() + "'\nexec cat /dev/zero");
    const QFuture<ToolOutput> stopped = runner.startStreaming("endless", {}, [](const QByteArray&) {
        throw PlatformError(QStringLiteral("The waveform couldn’t be read."));
    });
    EXPECT_EQ(failureOf([&] { awaitFuture(stopped); }), QStringLiteral("The waveform couldn’t be read."));
    QFile record(pid);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const qint64 endless = record.readAll().trimmed().toLongLong();
    EXPECT_TRUE(waitUntil([&] { return !processExists(endless); }));
}

TEST_F(ToolRunnerTest, ChildThatHasExitedBeforeTheFirstLookGetsNoTick)
{
    // Holds the run until the child has exited, which a quick tool otherwise
    // only does by chance before the run first looks.
    class SettlingRunner : public ProcessToolRunner
    {
    protected:
        void launched(QProcess& process) override { process.waitForFinished(-1); }
    } runner;

    writeTool("quick", "echo done\necho note >&2");
    QList<double> ticks;
    const ToolOutput output = awaitFuture(runner.start("quick", {}, [&](double elapsed) {
        ticks.append(elapsed);
        return false;
    }));
    EXPECT_TRUE(ticks.isEmpty());
    EXPECT_EQ(output.standardOutput, "done\n");
    EXPECT_EQ(output.standardError, "note\n");
}

TEST_F(ToolRunnerTest, TicksCountPausesNotClockTime)
{
    writeTool("slow", "exec sleep 2");
    QList<double> ticks;
    runTool("slow", {}, [&](double elapsed) {
        ticks.append(elapsed);
        return false;
    });
    ASSERT_GE(ticks.size(), 4);
    EXPECT_EQ(ticks[0], 0.0);
    EXPECT_EQ(ticks[1], 0.2);
    EXPECT_EQ(ticks[2], 0.4);
    EXPECT_EQ(ticks[3], 0.6000000000000001);
    double expected = 0.0;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i], expected) << "tick " << i;
        expected += 0.2;
    }
}

TEST_F(ToolRunnerTest, TickAnsweringTrueTerminatesEvenASucceedingChild)
{
    const QString pidFile = path("pid");
    writeTool("stoppable", sleeperBody(pidFile, 3));
    QList<double> ticks;
    const auto kind = velkErrorKindOf([&] {
        runTool("stoppable", {}, [&](double elapsed) {
            ticks.append(elapsed);
            // Let the child record its pid before it is stopped.
            waitUntil([&] { return readPid(pidFile) > 0; });
            return true;
        });
    });
    EXPECT_EQ(kind, VelkError::Kind::userCancelled);
    EXPECT_EQ(ticks, QList<double>{0.0});
    EXPECT_FALSE(processExists(readPid(pidFile)));
}

struct FailureCase
{
    const char* tool;
    QByteArray body;
    QString description;
};

TEST_F(ToolRunnerTest, NonZeroExitReportsStandardErrorOrTheStatus)
{
    const FailureCase cases[] = {
        {"ffmpeg", "echo partial output\nprintf 'missing.wav: No such file or directory\\n' >&2\nexit 1",
         "Tool execution failed: ffmpeg: missing.wav: No such file or directory\n"},
        {"ffmpeg", "printf 'caf\\303\\251: \\342\\202\\254 first line\\nsecond' >&2\nexit 2",
         QString::fromUtf8("Tool execution failed: ffmpeg: café: € first line\nsecond")},
        // Nothing printed: the status is all there is to say.
        {"ffmpeg", "exit 3", "Tool execution failed: ffmpeg: ffmpeg exit 3"},
        {"ffmpeg", "printf ' \\n' >&2\nexit 4", "Tool execution failed: ffmpeg: ffmpeg exit 4"},
        // Bytes that are not UTF-8 (a tag in Latin-1 that ffmpeg copied out)
        // are replaced; the reason around them still reads.
        {"ffmpeg", "printf 'title : Caf\\351\\nfile: Invalid data found\\n' >&2\nexit 1",
         QString::fromUtf8("Tool execution failed: ffmpeg: title : Caf\uFFFD\nfile: Invalid data found\n")},
        // Overlong form of "/": a lenient decoder would let it through.
        {"ffprobe", "printf 'x\\300\\257' >&2\nexit 1",
         QString::fromUtf8("Tool execution failed: ffprobe: x\uFFFD\uFFFD")},
        // Killed by a signal: the signal's number stands in for the status.
        {"ffprobe", "kill -9 $$", "Tool execution failed: ffprobe: ffprobe exit 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.constData());
        writeTool(c.tool, c.body);
        try {
            runTool(c.tool);
            ADD_FAILURE() << "run succeeded";
        } catch (const VelkError& error) {
            EXPECT_EQ(error.kind(), VelkError::Kind::toolRunFailed);
            EXPECT_EQ(error.errorDescription(), c.description);
        }
    }
}

TEST_F(ToolRunnerTest, FolderWithoutTheToolGivesTheLaunchError)
{
    QTemporaryDir empty;
    FFMpegService::setToolDirectoryURL(QUrl::fromLocalFile(empty.path()));
    try {
        runTool("ffprobe", {"-version"});
        ADD_FAILURE() << "run succeeded";
    } catch (const VelkError& error) {
        ADD_FAILURE() << "VelkError: " << error.what();
    } catch (const PlatformError& error) {
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

TEST_F(ToolRunnerTest, ToolFoundNowhereIsToolNotExist)
{
    FFMpegService::setToolDirectoryURL(std::nullopt);
    try {
        runTool("halyard-no-such-tool");
        ADD_FAILURE() << "run succeeded";
    } catch (const VelkError& error) {
        EXPECT_EQ(error.kind(), VelkError::Kind::toolNotExist);
        EXPECT_EQ(error.errorDescription(), "Tool not found: halyard-no-such-tool");
    }
}

TEST_F(ToolRunnerTest, WithoutToolFolderTheToolIsTakenFromPath)
{
    FFMpegService::setToolDirectoryURL(std::nullopt);
    EXPECT_EQ(ProcessToolRunner::executablePath("sh"), QStandardPaths::findExecutable("sh"));
    const ToolOutput output = runTool("sh", {"-c", "echo from path"});
    EXPECT_EQ(output.standardOutput, "from path\n");
}

// A run started from a worker lives on the main thread like any other: its
// ticks come there, and the worker is handed the result.
TEST_F(ToolRunnerTest, RunStartedOnAWorkerTicksOnTheMainThread)
{
    writeTool("worker", "exec sleep 1");
    QList<double> ticks;
    int offMainThread = 0;
    QFuture<QFuture<ToolOutput>> started = QtConcurrent::run([&] {
        return FFMpegService::run("worker", {}, [&](double elapsed) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offMainThread;
            ticks.append(elapsed);
            return false;
        });
    });
    ASSERT_TRUE(waitUntil([&] { return started.isFinished(); }));
    EXPECT_NO_THROW(awaitFuture(started.result(), 60000));
    EXPECT_FALSE(ticks.isEmpty());
    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(ticks.first(), 0.0);
}

// While a child works, no thread is taken: the main thread's event loop
// serves the run, and the global pool stays free for other work.
TEST_F(ToolRunnerTest, RunsUnderWayHoldNoThread)
{
    writeTool("busy", "exec sleep 30");
    auto runner = std::make_unique<ProcessToolRunner>();
    const int runs = QThreadPool::globalInstance()->maxThreadCount() + 2;
    QList<QFuture<ToolOutput>> started;
    for (int i = 0; i < runs; ++i)
        started.append(runner->start("busy", {}, [](double) { return false; }));
    // More runs than the pool has threads, and still the pool takes work.
    QFuture<int> other = QtConcurrent::run([] { return 7; });
    ASSERT_TRUE(waitUntil([&] { return other.isFinished(); }, 20000)) << "a run holds a thread of the pool";
    EXPECT_EQ(other.result(), 7);
    for (const QFuture<ToolOutput>& run : started)
        EXPECT_FALSE(run.isFinished());
    runner.reset();
    for (const QFuture<ToolOutput>& run : started)
        EXPECT_THROW(awaitFuture(run, 20000), VelkError);
}

enum class StopRoute { tickAnswersTrue, ownerDestroyed, consumerCancels, stopAll, runnerDestroyed };

struct RunnerStopCase
{
    const char* name;
    StopRoute route;
    bool withTick;
};

// However a run is stopped, its child ends soon, also one that ignores the
// request to terminate: its group gets SIGTERM, then SIGKILL.
TEST_F(ToolRunnerTest, StoppedRunsEndTheirChildEvenOneThatIgnoresTermination)
{
    const RunnerStopCase cases[] = {
        {"tick answers true", StopRoute::tickAnswersTrue, true},
        {"owner destroyed, with its own tick", StopRoute::ownerDestroyed, true},
        {"owner destroyed, without a tick of its own", StopRoute::ownerDestroyed, false},
        {"the consumer cancels the future, with a tick", StopRoute::consumerCancels, true},
        {"the consumer cancels the future, without a tick", StopRoute::consumerCancels, false},
        {"stopAll with a tick", StopRoute::stopAll, true},
        {"stopAll without a tick", StopRoute::stopAll, false},
        {"runner destroyed with a tick", StopRoute::runnerDestroyed, true},
        {"runner destroyed without a tick", StopRoute::runnerDestroyed, false},
    };
    int round = 0;
    for (const bool stubborn : {false, true}) {
        for (const RunnerStopCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stubborn ? ", child ignores SIGTERM" : ""));
            const QString pidFile = path(QString("pid-%1").arg(++round));
            writeTool("child", QByteArray(stubborn ? "trap '' TERM\n" : "") + sleeperBody(pidFile, 600));

            auto runner = std::make_unique<ProcessToolRunner>();
            auto owner = std::make_unique<QObject>();
            bool answer = false;
            ToolTick tick;
            if (c.withTick)
                tick = [&answer](double) { return answer; };
            if (c.route == StopRoute::ownerDestroyed)
                tick = tickOwnedBy(owner.get(), tick);
            QFuture<ToolOutput> run = runner->start("child", {}, tick);
            ASSERT_TRUE(waitUntil([&] { return readPid(pidFile) > 0; }));
            const qint64 pid = readPid(pidFile);
            SentSignals::clear();

            switch (c.route) {
            case StopRoute::tickAnswersTrue: answer = true; break;
            case StopRoute::ownerDestroyed: owner.reset(); break;
            case StopRoute::consumerCancels: run.cancel(); break;
            case StopRoute::stopAll: runner->stopAll(); break;
            case StopRoute::runnerDestroyed: runner.reset(); break;
            }
            // Far beyond the second a child gets to terminate, and far below
            // the life of the child.
            const bool ended = waitUntil([&] { return run.isFinished(); }, 5000);
            if (!ended)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            EXPECT_TRUE(ended) << "the run did not end in time";
            if (c.route == StopRoute::consumerCancels)
                EXPECT_TRUE(run.isCanceled());
            else
                EXPECT_EQ(velkErrorKindOf([&] { awaitFuture(run); }), VelkError::Kind::userCancelled);
            EXPECT_FALSE(processExists(pid));
            EXPECT_EQ(SentSignals::to(-static_cast<pid_t>(pid)),
                      stubborn ? QList<int>({SIGTERM, SIGKILL}) : QList<int>({SIGTERM}));
        }
    }
}

// A tool may be a script that runs the real one as its child. However the
// run is stopped, that child ends too, also one that ignores the request to
// terminate after the script has ended.
TEST_F(ToolRunnerTest, AStopEndsWhatTheToolStartedToo)
{
    const RunnerStopCase cases[] = {
        {"tick answers true", StopRoute::tickAnswersTrue, true},
        {"the consumer cancels the future", StopRoute::consumerCancels, false},
        {"stopAll", StopRoute::stopAll, false},
        {"runner destroyed", StopRoute::runnerDestroyed, false},
    };
    int round = 0;
    for (const bool stubborn : {false, true}) {
        for (const RunnerStopCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stubborn ? ", its child ignores SIGTERM" : ""));
            const QString scriptPid = path(QString("script-%1").arg(++round));
            const QString childPid = path(QString("child-%1").arg(round));
            const QByteArray child = QByteArray(stubborn ? "trap \"\" TERM; " : "") + "echo $$ > \""
                + childPid.toUtf8() + "\"; exec sleep 600";
            writeTool("wrapped", "echo $$ > '" + scriptPid.toUtf8() + "'\nsh -c '" + child + "' &\nwait $!");

            auto runner = std::make_unique<ProcessToolRunner>();
            bool answer = false;
            const ToolTick tick = c.withTick ? ToolTick([&answer](double) { return answer; }) : ToolTick();
            QFuture<ToolOutput> run = runner->start("wrapped", {}, tick);
            ASSERT_TRUE(waitUntil([&] { return readPid(scriptPid) > 0 && readPid(childPid) > 0; }));
            const qint64 pids[] = {readPid(scriptPid), readPid(childPid)};

            switch (c.route) {
            case StopRoute::tickAnswersTrue: answer = true; break;
            case StopRoute::consumerCancels: run.cancel(); break;
            case StopRoute::stopAll: runner->stopAll(); break;
            case StopRoute::runnerDestroyed: runner.reset(); break;
            case StopRoute::ownerDestroyed: break;
            }
            const bool ended = waitUntil([&] { return run.isFinished(); }, 5000);
            if (!ended) {
                for (const qint64 pid : pids)
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
            EXPECT_TRUE(ended) << "the run did not end in time";
            // Once the run has ended, nothing of it is left.
            for (const qint64 pid : pids) {
                if (processRuns(pid)) {
                    ADD_FAILURE() << "process " << pid << " outlived its run";
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
                }
            }
        }
    }
}

// A run tied to an object never calls into it once it is gone, and otherwise
// behaves as a run with the tick it was given.
TEST_F(ToolRunnerTest, AnOwnedTickIsNeverCalledOnceItsOwnerIsGone)
{
    writeTool("brief", "sleep 1\necho done");
    auto* owner = new QObject;
    QList<double> ticks;
    const ToolOutput output = runTool("brief", {}, tickOwnedBy(owner, [&](double elapsed) {
        ticks.append(elapsed);
        return false;
    }));
    EXPECT_EQ(output.standardOutput, "done\n");
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_EQ(ticks.first(), 0.0);

    const QString pidFile = path("pid");
    writeTool("long", sleeperBody(pidFile, 600));
    int calls = 0;
    bool ownerGone = false;
    int callsAfterOwnerGone = 0;
    // The tick touches its owner, as a view model's tick does: a call after
    // the owner is gone would be a use after free.
    const ToolTick tick = tickOwnedBy(owner, [&, owner](double elapsed) {
        owner->setProperty("elapsed", elapsed);
        ++calls;
        if (ownerGone)
            ++callsAfterOwnerGone;
        return false;
    });
    QFuture<ToolOutput> run = FFMpegService::run("long", {}, tick);
    ASSERT_TRUE(waitUntil([&] { return calls >= 2 && readPid(pidFile) > 0; }));
    delete owner;
    ownerGone = true;
    EXPECT_EQ(velkErrorKindOf([&] { awaitFuture(run); }), VelkError::Kind::userCancelled);
    EXPECT_EQ(callsAfterOwnerGone, 0);
    EXPECT_FALSE(processExists(readPid(pidFile)));

    // An owner that is gone before the run starts stops it at its first tick.
    EXPECT_EQ(velkErrorKindOf([&] { runTool("long", {}, tickOwnedBy(nullptr)); }), VelkError::Kind::userCancelled);
}

// Once the child has been reaped its process id may belong to anyone: a stop
// that comes then must not signal it. The run has ended by then, and the stop
// changes nothing.
TEST_F(ToolRunnerTest, AStopAfterTheChildIsReapedSignalsNothing)
{
    class ReapingRunner : public ProcessToolRunner
    {
    public:
        qint64 pid = 0;

    protected:
        void launched(QProcess& process) override
        {
            pid = process.processId();
            process.waitForFinished(-1);
            stopAll();
        }
    } runner;

    writeTool("quick", "exit 0");
    for (const bool withTick : {false, true}) {
        SCOPED_TRACE(withTick ? "with tick" : "without tick");
        SentSignals::clear();
        const ToolTick tick = withTick ? ToolTick([](double) { return false; }) : ToolTick();
        EXPECT_NO_THROW(awaitFuture(runner.start("quick", {}, tick)));
        ASSERT_GT(runner.pid, 0);
        EXPECT_TRUE(SentSignals::to(static_cast<pid_t>(runner.pid)).isEmpty());
        EXPECT_TRUE(SentSignals::to(-static_cast<pid_t>(runner.pid)).isEmpty());
    }
}

// A stop asked for while the child ends on its own still wins: the caller may
// already have let go of the result.
TEST_F(ToolRunnerTest, AStopThatComesAsTheChildEndsStillWins)
{
    class StoppingRunner : public ProcessToolRunner
    {
    protected:
        void launched(QProcess&) override { stopAll(); }
    } runner;

    writeTool("quick", "exit 0");
    EXPECT_EQ(velkErrorKindOf([&] { awaitFuture(runner.start("quick", {})); }), VelkError::Kind::userCancelled);
}

// However an operation is stopped, its child is signalled there and then:
// before the stop returns, with no tick and no turn of the event loop between.
TEST_F(ToolRunnerTest, AnOperationsStopSignalsItsChildAtOnce)
{
    enum class Stop { operation, cancelledRun };
    const std::pair<const char*, Stop> cases[] = {
        {"the operation's stop", Stop::operation},
        {"a cancel of the run the operation answered, told to the operation", Stop::cancelledRun},
    };
    int round = 0;
    for (const auto& [name, stop] : cases) {
        SCOPED_TRACE(name);
        const QString pidFile = path(QString("pid-%1").arg(++round));
        writeTool("child", sleeperBody(pidFile, 600));
        ProcessToolRunner runner;
        const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
        int ticks = 0;
        QFuture<ToolOutput> run = operation->start("child", {}, [&ticks](double) {
            ++ticks;
            return false;
        });
        const QFuture<ToolOutput> work = operation->follow(run);
        ASSERT_TRUE(waitUntil([&] { return readPid(pidFile) > 0 && ticks > 0; }));
        const qint64 pid = readPid(pidFile);
        SentSignals::clear();
        const int ticksAtStop = ticks;

        if (stop == Stop::operation) {
            operation->stop();
        } else {
            run.cancel();
            operation->stopCancelledRuns();
        }
        EXPECT_EQ(SentSignals::to(-static_cast<pid_t>(pid)), QList<int>{SIGTERM});
        EXPECT_EQ(velkErrorKindOf([&] { awaitFuture(work); }), VelkError::Kind::userCancelled);
        EXPECT_EQ(ticks, ticksAtStop);
        EXPECT_FALSE(processExists(pid));
    }
}

} // namespace
