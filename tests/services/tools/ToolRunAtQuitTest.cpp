#include "StubToolFixture.h"
#include "support/ChildProcesses.h"
#include "support/TestPrograms.h"

#include <QFile>
#include <QProcess>

#include <functional>

#include <signal.h>

// What a quitting process does with its tool runs, watched from outside: a
// separate program lives and quits as the application does (quitting cannot be
// undone inside this test program) while its runs are under way.
namespace {

using halyard::test::processRuns;
using halyard::test::recordedPids;

struct QuitScenario
{
    const char* name;
    QStringList lines;  // what the program reports, run by run
    int startedChildren; // how many tools it started
};

// What a tool is: a child that ignores the polite request to terminate, or a
// script that runs such a child and ends at that request itself.
struct StubbornTool
{
    const char* name;
    int linesPerRun; // processes each run records
    std::function<QByteArray(const QByteArray& record)> body;
};

class ToolRunAtQuit : public StubToolFixture
{
protected:
    void expectEveryChildEnds(const QuitScenario& scenario, const StubbornTool& tool, const QString& record)
    {
        const QByteArray body = tool.body(record.toUtf8());
        writeTool("long", body);
        writeTool("ffprobe", body);

        QProcess program;
        program.setStandardInputFile(QProcess::nullDevice());
        program.start(HALYARD_TOOL_RUN_SCENARIO,
                      {scenario.name, folder(), record, QString::number(tool.linesPerRun)});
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
            return;
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), scenario.lines);
        EXPECT_EQ(pids.size(), scenario.startedChildren * tool.linesPerRun);
        for (const qint64 pid : pids) {
            if (processRuns(pid)) {
                ADD_FAILURE() << "process " << pid << " outlived the program";
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
    }
};

TEST_F(ToolRunAtQuit, EveryChildEndsNoRunStartsAndTheProcessExits)
{
    const StubbornTool tools[] = {
        {"the tool itself", 1,
         [](const QByteArray& record) { return "trap '' TERM\necho $$ >> '" + record + "'\nexec sleep 600"; }},
        {"a script running the tool", 2,
         [](const QByteArray& record) {
             return "sh -c 'trap \"\" TERM; echo $$ >> \"" + record + "\"; exec sleep 600' &\necho $$ >> '" + record
                 + "'\nwait $!";
         }},
        // Out of reach of the run's process group: it is found as an orphan
        // of the program once the script has ended.
        {"a script leaving a child in a session of its own", 3,
         [](const QByteArray& record) {
             const QByteArray child = "'trap \"\" TERM; echo $$ >> \"" + record + "\"; exec sleep 600'";
             return "setsid sh -c " + child + " &\nsh -c " + child + " &\necho $$ >> '" + record + "'\nwait";
         }},
    };
    const QString cancelled = "Operation cancelled by user";
    const QuitScenario scenarios[] = {
        {"quit-while-running", {"ticking: " + cancelled, "plain: " + cancelled}, 2},
        {"destroyed-while-running", {"ticking: " + cancelled, "plain: " + cancelled}, 2},
        {"start-after-quit", {"ticking: " + cancelled, "plain: " + cancelled}, 0},
        {"start-after-application-gone", {"worker: " + cancelled, "main: " + cancelled}, 0},
        // Not retried: a second ffprobe would start with nothing left to stop it.
        {"probe-at-quit", {"probe: " + cancelled}, 1},
    };
    int round = 0;
    for (const StubbornTool& tool : tools) {
        for (const QuitScenario& scenario : scenarios) {
            SCOPED_TRACE(std::string(scenario.name) + ", " + tool.name);
            expectEveryChildEnds(scenario, tool, path(QString("started-%1").arg(++round)));
        }
    }
}

} // namespace
