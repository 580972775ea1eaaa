#include "StubToolFixture.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "services/tools/ProcessToolRunner.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <memory>

#include <signal.h>

namespace {

using ToolRunnerTest = StubToolFixture;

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

bool processExists(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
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
    const ToolOutput output = FFMpegService::run("echoargs", arguments);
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
        const ToolOutput output = FFMpegService::run("chatty", {}, tick);
        EXPECT_EQ(output.standardOutput.size(), size);
        EXPECT_EQ(output.standardOutput.count('\0'), size);
        EXPECT_EQ(output.standardError.size(), size);
        EXPECT_EQ(output.standardError.count('e'), size);
    }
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
    const ToolOutput output = FFMpegService::run("quick", {}, [&](double elapsed) {
        ticks.append(elapsed);
        return false;
    }, runner);
    EXPECT_TRUE(ticks.isEmpty());
    EXPECT_EQ(output.standardOutput, "done\n");
    EXPECT_EQ(output.standardError, "note\n");
}

TEST_F(ToolRunnerTest, TicksCountPausesNotClockTime)
{
    writeTool("slow", "exec sleep 2");
    QList<double> ticks;
    FFMpegService::run("slow", {}, [&](double elapsed) {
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
        FFMpegService::run("stoppable", {}, [&](double elapsed) {
            ticks.append(elapsed);
            // Let the child record its pid before it is stopped.
            halyard::test::waitUntil([&] { return readPid(pidFile) > 0; });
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
        {"ffmpeg", "exit 3", "Tool execution failed: ffmpeg: "},
        {"ffprobe", "printf 'bad \\377\\376 bytes' >&2\nexit 1", "Tool execution failed: ffprobe: ffprobe exit 1"},
        // Overlong form of "/": a lenient decoder would let it through.
        {"ffprobe", "printf '\\300\\257' >&2\nexit 1", "Tool execution failed: ffprobe: ffprobe exit 1"},
        // Killed by a signal: the signal's number stands in for the status.
        {"ffprobe", "printf '\\355\\240\\200' >&2\nkill -9 $$", "Tool execution failed: ffprobe: ffprobe exit 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.constData());
        writeTool(c.tool, c.body);
        try {
            FFMpegService::run(c.tool, {});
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
        FFMpegService::run("ffprobe", {"-version"});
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
        FFMpegService::run("halyard-no-such-tool", {});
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
    const ToolOutput output = FFMpegService::run("sh", {"-c", "echo from path"});
    EXPECT_EQ(output.standardOutput, "from path\n");
}

TEST_F(ToolRunnerTest, RunOnAWorkerThreadTicksOnTheMainThread)
{
    writeTool("worker", "exec sleep 1");
    QList<double> ticks;
    int offMainThread = 0;
    QFuture<ToolOutput> future = QtConcurrent::run([&] {
        return FFMpegService::run("worker", {}, [&](double elapsed) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offMainThread;
            ticks.append(elapsed);
            return false;
        });
    });
    ASSERT_TRUE(halyard::test::waitUntil([&] { return future.isFinished(); }, 60000));
    EXPECT_NO_THROW(future.result());
    EXPECT_FALSE(ticks.isEmpty());
    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(ticks.first(), 0.0);
}

TEST_F(ToolRunnerTest, DestroyingTheRunnerTerminatesItsChildren)
{
    for (const bool withTick : {false, true}) {
        SCOPED_TRACE(withTick ? "with tick" : "without tick");
        const QString pidFile = path(withTick ? "pid-tick" : "pid-plain");
        writeTool("long", sleeperBody(pidFile, 60));
        auto runner = std::make_unique<ProcessToolRunner>();
        const ToolTick tick = withTick ? ToolTick([](double) { return false; }) : ToolTick();
        QFuture<void> future = QtConcurrent::run([&] { FFMpegService::run("long", {}, tick, *runner); });
        ASSERT_TRUE(halyard::test::waitUntil([&] { return readPid(pidFile) > 0; }));
        const qint64 pid = readPid(pidFile);

        // The main thread does not serve ticks while the runner goes away.
        runner.reset();
        EXPECT_FALSE(processExists(pid));
        EXPECT_EQ(velkErrorKindOf([&] { future.waitForFinished(); }), VelkError::Kind::userCancelled);
        QCoreApplication::processEvents();
    }
}

TEST_F(ToolRunnerTest, QuittingTheApplicationTerminatesRunningChildren)
{
    const QString pidFile = path("pid");
    writeTool("long", sleeperBody(pidFile, 60));
    ProcessToolRunner runner;
    QFuture<void> future = QtConcurrent::run([&] {
        FFMpegService::run("long", {}, [](double) { return false; }, runner);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (readPid(pidFile) > 0)
            QCoreApplication::quit();
    });
    poll.start(10);
    QCoreApplication::exec();
    poll.stop();
    const qint64 pid = readPid(pidFile);

    ASSERT_TRUE(halyard::test::waitUntil([&] { return future.isFinished(); }, 30000));
    EXPECT_FALSE(processExists(pid));
    EXPECT_EQ(velkErrorKindOf([&] { future.waitForFinished(); }), VelkError::Kind::userCancelled);
}

} // namespace
