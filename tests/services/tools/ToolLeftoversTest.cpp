// What a tool run leaves behind is ended: a tool of ffmpeg's name that starts
// a child in the background and one in a session of its own, and then runs
// the real ffmpeg. Watched from outside: a separate program adopts its
// orphaned descendants as the application does, which this test program,
// among whose children are many that are not its own runs', does not.
#include "StubToolFixture.h"

#include "support/ChildProcesses.h"
#include "support/MediaFixture.h"
#include "support/TestPrograms.h"

#include <QProcess>
#include <QStandardPaths>

#include <signal.h>

namespace {

using halyard::test::processRuns;
using halyard::test::recordedPids;

struct Moment
{
    const char* scenario;
    QStringList lines; // what the program reports
};

struct LeftChildren
{
    const char* name;
    // Put before each left child's sleep.
    QByteArray preparation;
};

class ToolLeftoversTest : public StubToolFixture
{
protected:
    void SetUp() override
    {
        StubToolFixture::SetUp();
        if (!halyard::test::hasFfmpeg())
            GTEST_SKIP() << "ffmpeg is needed on PATH";
    }

    // An "ffmpeg" that starts two children, records their process ids, and
    // then becomes the real one.
    void writeLeavingFfmpeg(const LeftChildren& children, const QString& record)
    {
        const QByteArray child = "sh -c '" + children.preparation + "exec sleep 300' &\necho $! >> '"
            + record.toUtf8() + "'\n";
        writeTool("ffmpeg",
                  "setsid " + child + child + "exec '" + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"");
    }
};

TEST_F(ToolLeftoversTest, NothingARunLeftBehindOutlivesItOrTheProgram)
{
    const QString cancelled = "Operation cancelled by user";
    const Moment moments[] = {
        {"leftovers-after-success", {"run: ok", "left: none"}},
        {"leftovers-after-stop", {"run: " + cancelled, "left: none"}},
        {"quit-after-success", {"run: ok"}},
    };
    const LeftChildren leftChildren[] = {
        {"children that end when asked", ""},
        {"children that ignore the request to terminate", "trap \"\" TERM; "},
    };
    int round = 0;
    for (const LeftChildren& children : leftChildren) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(moment.scenario) + ", " + children.name);
            const QString record = path(QString("started-%1").arg(++round));
            writeLeavingFfmpeg(children, record);

            QProcess program;
            program.setStandardInputFile(QProcess::nullDevice());
            program.start(HALYARD_TOOL_RUN_SCENARIO, {moment.scenario, folder(), record, "2"});
            // Far beyond what ending the children takes, far below their life.
            const bool exited = program.waitForFinished(120000);
            const QList<qint64> pids = recordedPids(record);
            if (!exited) {
                program.kill();
                program.waitForFinished(-1);
            }
            EXPECT_TRUE(exited) << "the program did not exit";
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
            EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                      moment.lines);
            EXPECT_EQ(pids.size(), 2);
            for (const qint64 pid : pids) {
                if (processRuns(pid)) {
                    ADD_FAILURE() << "process " << pid << " outlived the program";
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
                }
            }
        }
    }
}

} // namespace
