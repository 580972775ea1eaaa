#pragma once

#include <optional>

#include <sys/types.h>

// What /proc tells of one process: its state and the processes it hangs from.
struct ProcessStat
{
    char state = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;

    // Whether it has ended, reaped or not.
    bool hasEnded() const { return state == 'Z' || state == 'X'; }

    // Nothing for a process that is not there.
    static std::optional<ProcessStat> of(pid_t pid);
};
