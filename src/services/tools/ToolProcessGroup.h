#pragma once

#include <QDeadlineTimer>
#include <QList>

#include <sys/types.h>

// The process group of one tool run. The child leads a group of its own, so
// that what it starts goes with it when it is stopped: an "ffmpeg" found
// first may be a script that runs the real one as its child.
//
// A group's id is its leader's process id, which may belong to another
// process, and lead another group, once the leader is reaped and the group
// has no member left. So the group as a whole is signalled only while its
// leader has not been reaped. The other members it holds at those moments are
// kept by process descriptors, which name those very processes and no other:
// through them the members are signalled and waited for after the leader is
// gone, so that a script that ends at once does not leave its child to run.
//
// Lives with its run, on the main thread.
class ToolProcessGroup
{
public:
    ToolProcessGroup() = default;
    ~ToolProcessGroup();

    ToolProcessGroup(const ToolProcessGroup&) = delete;
    ToolProcessGroup& operator=(const ToolProcessGroup&) = delete;

    // In the child, between fork and exec: makes it the leader of a group of
    // its own.
    static void lead();

    // Sends the signal to the group that `leader` leads, and first takes hold
    // of the group's other members. The leader must not have been reaped. A
    // leader that has no group yet (it is stopped before it could make one)
    // gets the signal alone.
    void signal(pid_t leader, int signal);
    // Sends the signal to the members held that have not ended.
    void signalMembers(int signal);

    // Whether every member held has ended.
    bool membersEnded();
    // Descriptors that become readable as the members held end, one for each
    // that has not ended; they stay open as long as this object lives.
    QList<int> memberDescriptors();
    // Blocks until every member held has ended or the deadline has passed.
    // Only for the application's last moment, when nothing else waits.
    void waitForMembers(QDeadlineTimer deadline);

private:
    struct Member
    {
        pid_t pid = 0;
        int descriptor = -1;
        bool ended = false;
    };

    void holdMembers(pid_t group);
    void noteEnded();

    QList<Member> members_;
};
