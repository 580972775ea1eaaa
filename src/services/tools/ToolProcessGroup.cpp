#include "services/tools/ToolProcessGroup.h"

#include "services/tools/ProcessStat.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Through the system calls themselves: the C library's header for them is
// not fit for C++ in every version.
int openProcessDescriptor(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

void sendThroughDescriptor(int descriptor, int signal)
{
    ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0);
}

// The group of a process that has not ended; nothing for one that has ended
// or is not there.
std::optional<pid_t> groupOfLiving(pid_t pid)
{
    const std::optional<ProcessStat> stat = ProcessStat::of(pid);
    if (!stat || stat->hasEnded())
        return std::nullopt;
    return stat->group;
}

bool hasEnded(int descriptor)
{
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, 0) != 0;
}

} // namespace

ToolProcessGroup::~ToolProcessGroup()
{
    for (const Member& member : std::as_const(members_))
        ::close(member.descriptor);
}

void ToolProcessGroup::lead()
{
    ::setpgid(0, 0);
}

void ToolProcessGroup::signal(pid_t leader, int signal)
{
    if (leader <= 0)
        return;
    holdMembers(leader);
    if (::kill(-leader, signal) != 0 && errno == ESRCH)
        ::kill(leader, signal);
}

void ToolProcessGroup::holdMembers(pid_t group)
{
    noteEnded();
    DIR* const processes = ::opendir("/proc");
    if (processes == nullptr)
        return;
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        const pid_t pid = pid_t(number);
        // The leader is the run's own child, which the run waits for.
        if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == group)
            continue;
        if (std::any_of(members_.cbegin(), members_.cend(),
                        [pid](const Member& m) { return m.pid == pid && !m.ended; }))
            continue;
        if (groupOfLiving(pid) != group)
            continue;
        const int descriptor = openProcessDescriptor(pid);
        if (descriptor < 0)
            continue;
        // The id may have passed to another process between the two looks.
        // The descriptor names the one there now, which belongs to this run
        // if it is in the group: with its leader not reaped, the group is
        // still this run's.
        if (groupOfLiving(pid) != group) {
            ::close(descriptor);
            continue;
        }
        members_.append({pid, descriptor});
    }
    ::closedir(processes);
}

void ToolProcessGroup::signalMembers(int signal)
{
    noteEnded();
    for (const Member& member : std::as_const(members_)) {
        if (!member.ended)
            sendThroughDescriptor(member.descriptor, signal);
    }
}

bool ToolProcessGroup::membersEnded()
{
    noteEnded();
    return std::all_of(members_.cbegin(), members_.cend(), [](const Member& member) { return member.ended; });
}

QList<int> ToolProcessGroup::memberDescriptors()
{
    noteEnded();
    QList<int> descriptors;
    for (const Member& member : std::as_const(members_)) {
        if (!member.ended)
            descriptors.append(member.descriptor);
    }
    return descriptors;
}

void ToolProcessGroup::waitForMembers(QDeadlineTimer deadline)
{
    while (!membersEnded()) {
        QList<pollfd> watched;
        for (const int descriptor : memberDescriptors())
            watched.append({descriptor, POLLIN, 0});
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return;
        const int timeout = remaining < 0 ? -1 : int(std::min<qint64>(remaining, 1000));
        if (::poll(watched.data(), nfds_t(watched.size()), timeout) < 0 && errno != EINTR)
            return;
    }
}

void ToolProcessGroup::noteEnded()
{
    for (Member& member : members_) {
        if (!member.ended)
            member.ended = hasEnded(member.descriptor);
    }
}
