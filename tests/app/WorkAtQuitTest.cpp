// A quit at any moment while background work runs tools: the process always
// ends, and no child outlives it. Watched from outside, through a small
// program that lives and quits as the application does (quitting cannot be
// undone inside this test program).
#include "support/ChildProcesses.h"
#include "support/TestPrograms.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <signal.h>

namespace {

using halyard::test::processExists;
using halyard::test::recordedPids;

struct QuitCase
{
    QString work;
    QString moment;
};

// One program run: its own folder with stand-ins for the tools that ignore
// the polite request to terminate and would otherwise sleep for ten minutes.
class QuitRun
{
public:
    explicit QuitRun(const QuitCase& c)
        : case_(c)
    {
        EXPECT_TRUE(folder_.isValid());
        const QByteArray body
            = "#!/bin/sh\ntrap '' TERM\necho $$ >> '" + record().toUtf8() + "'\nexec sleep 600\n";
        for (const char* tool : {"ffmpeg", "ffprobe"}) {
            QFile file(folder_.filePath(tool));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(body);
            file.close();
            EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        program_.setStandardInputFile(QProcess::nullDevice());
        program_.start(HALYARD_WORK_AT_QUIT_SCENARIO, {c.work, c.moment, folder_.path(), record()});
    }

    // Far beyond what ending the children takes; a process that hangs until
    // its children's sleep is over would never get there.
    void check()
    {
        SCOPED_TRACE((case_.work + " at " + case_.moment).toStdString());
        const bool exited = program_.waitForFinished(90000);
        const QList<qint64> pids = recordedPids(record());
        if (!exited) {
            program_.kill();
            program_.waitForFinished(-1);
            ADD_FAILURE() << "the program did not exit";
        } else {
            EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
            EXPECT_EQ(program_.readAllStandardOutput(), "done\n");
        }
        if (case_.work != QLatin1String("slow-item-import") && case_.moment != QLatin1String("at-once")) {
            EXPECT_FALSE(pids.isEmpty()) << "no tool was under way at the quit";
        }
        for (const qint64 pid : pids) {
            EXPECT_FALSE(processExists(pid)) << "child " << pid << " outlived the program";
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }

private:
    QString record() const { return folder_.filePath("started"); }

    QuitCase case_;
    QTemporaryDir folder_;
    QProcess program_;
};

TEST(WorkAtQuit, TheProcessEndsWithNoChildLeftWheneverItQuits)
{
    // An import whose item is made by a while of work without a tool, then
    // everything that runs tools. (The reading of the music folder has a
    // scenario program of its own, watched by the music library's tests.)
    const QStringList works{"slow-item-import", "import", "conversion", "detection", "export", "waveform",
                            "project-open"};
    const QStringList moments{"loop", "teardown", "at-once", "destruction"};
    // The works of one moment at once, to keep the test short.
    for (const QString& moment : moments) {
        std::vector<std::unique_ptr<QuitRun>> runs;
        for (const QString& work : works)
            runs.push_back(std::make_unique<QuitRun>(QuitCase{work, moment}));
        for (const auto& run : runs)
            run->check();
    }
}

} // namespace
