#include "StubToolFixture.h"
#include "support/ChildProcesses.h"

#include <QFile>
#include <QProcess>

#include <signal.h>

// What a quitting process does with its tool runs, watched from outside: a
// separate program lives and quits as the application does (quitting cannot be
// undone inside this test program) while its runs are under way.
namespace {

using halyard::test::processExists;
using halyard::test::recordedPids;

using ToolRunAtQuit = StubToolFixture;

struct QuitScenario
{
    const char* name;
    QStringList lines;  // what the program reports, run by run
    int startedChildren; // how many tools it started
};

TEST_F(ToolRunAtQuit, EveryChildEndsNoRunStartsAndTheProcessExits)
{
    const QString cancelled = "Operation cancelled by user";
    const QuitScenario scenarios[] = {
        {"quit-while-running", {"ticking: " + cancelled, "plain: " + cancelled}, 2},
        {"destroyed-while-running", {"ticking: " + cancelled, "plain: " + cancelled}, 2},
        {"start-after-quit", {"ticking: " + cancelled, "plain: " + cancelled}, 0},
        {"start-after-application-gone", {"worker: " + cancelled, "main: " + cancelled}, 0},
        // Not retried: a second ffprobe would start with nothing left to stop it.
        {"probe-at-quit", {"probe: " + cancelled}, 1},
    };
    for (const QuitScenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const QString record = path(QString("started-%1").arg(scenario.name));
        // Children that ignore the polite request to terminate.
        const QByteArray body = "trap '' TERM\necho $$ >> '" + record.toUtf8() + "'\nexec sleep 600";
        writeTool("long", body);
        writeTool("ffprobe", body);

        QProcess program;
        program.setStandardInputFile(QProcess::nullDevice());
        program.start(HALYARD_TOOL_RUN_SCENARIO, {scenario.name, folder(), record});
        // Far beyond what ending the children takes; a process that hangs
        // until its children's sleep is over would never get there.
        const bool exited = program.waitForFinished(60000);
        const QList<qint64> pids = recordedPids(record);
        if (!exited) {
            program.kill();
            program.waitForFinished(-1);
            for (const qint64 pid : pids)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            ADD_FAILURE() << "the program did not exit";
            continue;
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), scenario.lines);
        EXPECT_EQ(pids.size(), scenario.startedChildren);
        for (const qint64 pid : pids) {
            EXPECT_FALSE(processExists(pid)) << "child " << pid << " outlived the program";
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
}

} // namespace
