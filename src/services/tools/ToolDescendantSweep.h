#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QProcessEnvironment>

#include <sys/types.h>

class QTimer;

// Ends what tool runs leave behind. A tool may start processes that outlive
// it: a script of the tool's name may start a child in the background, or one
// in a session of its own (setsid), out of reach of the run's process group.
// With this program the subreaper of its descendants (adoptOrphans()), such a
// process becomes this program's child once its parent has ended, and it is
// found here: a child of this program whose environment carries the mark of a
// run of this program (every tool child is started with it, and what it
// starts inherits it) that is no longer under way. Children this program
// started otherwise carry no mark, and those of runs under way are left to
// their runs: neither is ever touched. One that has ended already shows no
// mark; it is known by the process group of the run it came from, whose id
// is not given to another group while one of its members is there.
//
// Each is asked to terminate, killed when it has not ended after a grace, and
// reaped by its own id, never with waitpid(-1), which would take QProcess's
// children from it. Being this program's unreaped children, their ids cannot
// pass to another process meanwhile, so signalling them by id is safe.
//
// Main thread.
class ToolDescendantSweep
{
public:
    // The one sweep of the process.
    static ToolDescendantSweep& shared();

    // Makes this program the one that its orphaned descendants are handed to.
    // Called once, at start-up.
    static void adoptOrphans();

    // The environment of the child of the run numbered `run`: this program's,
    // with the mark.
    static QProcessEnvironment markedEnvironment(quint64 run);

    // Begins to end what the runs no longer under way left, and returns at
    // once; the event loop follows them until they are reaped. `endedGroup`
    // is the process group of the run that has just ended, if any: a member
    // that has ended already tells nothing of its mark, and is known by its
    // group instead.
    void sweep(pid_t endedGroup = 0);
    // The application's last moment: ends what is left and returns once it is
    // reaped, or killed and the bound is over. Blocks; only when nothing else
    // waits.
    void endAllNow();

    // How long a leftover asked to terminate gets before it is killed.
    static constexpr int terminationGraceMs = 1000;

private:
    struct Leftover
    {
        pid_t pid = 0;
        QDeadlineTimer killAt;
        bool killed = false;
    };

    ToolDescendantSweep() = default;

    // Takes in the leftovers not yet followed, asking each to terminate.
    void findNew(pid_t endedGroup);
    // Reaps those that have ended, and kills those whose grace is over.
    void reapOrKill();
    void followLater();

    QList<Leftover> leftovers_;
    // The next look, while one is due.
    QPointer<QTimer> follow_;
};
