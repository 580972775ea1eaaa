#pragma once

#include "services/tools/ProcessToolRunner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

// ffmpeg or ffprobe started straight from a benchmark, as a shell script
// would: no pipes, no ticks, input from and output to the null device. The
// baseline the program's own runs are measured against.
namespace QuietTool {

inline pid_t start(const QString& tool, const QStringList& arguments)
{
    std::vector<QByteArray> storage{ProcessToolRunner::executablePath(tool).toLocal8Bit()};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : storage)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", qPrintable(tool));
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child (any child with -1); a failed run ends the benchmark.
inline void await(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("a tool run failed");
}

inline void run(const QString& tool, const QStringList& arguments)
{
    await(start(tool, arguments));
}

} // namespace QuietTool
