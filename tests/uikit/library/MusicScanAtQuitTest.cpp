#include "support/LibraryFolder.h"
#include "support/TestPrograms.h"

#include <gtest/gtest.h>

#include <QProcess>

// What a quitting process does while its music folder is still being read,
// watched from outside: a separate program lives and quits as the application
// does (quitting cannot be undone inside this test program).
namespace {

TEST(MusicScanAtQuit, TheProcessExitsAtOnceWhateverMomentItQuitsAt)
{
    LibraryFolder folder;
    ASSERT_TRUE(folder.isValid());
    // Far more than a batch: the walk is still going when the program quits.
    folder.makeEmptySongs(QStringLiteral("Songs"), 100000, 1000);
    struct Scenario
    {
        const char* name;
        QStringList lines;
    };
    const Scenario scenarios[] = {
        {"gone-before-any-turn", {"gone while reading", "done"}},
        {"quit-while-reading", {"quit", "done"}},
        {"busy-after-the-event-loop", {"quit", "done"}},
        {"slow-teardown", {"quit", "done"}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        QProcess program;
        program.setStandardInputFile(QProcess::nullDevice());
        program.start(HALYARD_MUSIC_SCAN_SCENARIO, {scenario.name, folder.root()});
        // Far beyond what quitting takes; a process that waits for the walk
        // (or for nothing at all) would not get there.
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(-1);
            ADD_FAILURE() << "the program did not exit";
            continue;
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                  scenario.lines);
    }
}

} // namespace
