#include "services/tools/ProcessStat.h"

#include <array>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

std::optional<ProcessStat> ProcessStat::of(pid_t pid)
{
    std::array<char, 64> path{};
    std::snprintf(path.data(), path.size(), "/proc/%d/stat", int(pid));
    const int file = ::open(path.data(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::array<char, 512> text{};
    const ssize_t length = ::read(file, text.data(), text.size() - 1);
    ::close(file);
    if (length <= 0)
        return std::nullopt;
    // "pid (name) state ppid pgrp session ...": the name may hold blanks and
    // parentheses, so the fields are read from the last ')' on.
    const char* nameEnd = std::strrchr(text.data(), ')');
    ProcessStat stat;
    int parent = 0;
    int group = 0;
    int session = 0;
    if (nameEnd == nullptr || std::sscanf(nameEnd + 1, " %c %d %d %d", &stat.state, &parent, &group, &session) != 4)
        return std::nullopt;
    stat.parent = pid_t(parent);
    stat.group = pid_t(group);
    stat.session = pid_t(session);
    return stat;
}
