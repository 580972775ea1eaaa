/*
 * Times two ways of doing the same work and prints their medians and ratios. sideBySide() calls
 * both in turns; each call can measure itself with timingOf() and collect the result in a Timings,
 * which printComparison() reduces to one line per figure. The rest runs tools as plain child
 * processes and builds an hour-long MP3 with them. A child's processor time counts only once it
 * has been waited for, so measured work must await the tools it starts.
 */
#include "BenchmarkComparison.h"

#include "core/NumberFormat.h"
#include "services/tools/ProcessToolRunner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

extern char** environ;

namespace BenchmarkComparison {

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

void print(const char* name, double value, const char* unit, int decimals)
{
    std::printf("%s: %s %s\n", name, NumberFormat::fixed(value, decimals).toLatin1().constData(), unit);
    // Keeps the figures already printed if a later qFatal() aborts, which does not flush stdio.
    std::fflush(stdout);
}

// Sorts its own copy. An even count gives the mean of the middle two, so 1, 2, 4, 9 gives 3. Needs
// at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Timing timingOf(const std::function<void()>& work)
{
    const double ownBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    work();
    const double own = cpuSeconds(RUSAGE_SELF) - ownBefore;
    // The cpu figure is own plus children: 0.2 s here and 3 s in tools give 3.2 s, with own 0.2 s.
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            own + cpuSeconds(RUSAGE_CHILDREN) - childrenBefore, own};
}

void Timings::add(const Timing& timing)
{
    wall.push_back(timing.wall);
    cpu.push_back(timing.cpu);
    own.push_back(timing.own);
}

// Three runs go one-other, other-one, one-other, so a slow drift of the machine or a warm cache
// does not favour the same side each time.
void sideBySide(int runs, const std::function<void()>& one, const std::function<void()>& other)
{
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            one();
            other();
        } else {
            other();
            one();
        }
    }
}

// Ratios are taken between medians, not run by run. With 0.1 s of own time against a baseline of 2
// s, the last line says 1.05.
void printComparison(const QString& name, const char* baseline, const Timings& base, const char* measured,
                     const Timings& subject)
{
    const auto line = [&](const QString& suffix, double value, const char* unit) {
        print(qPrintable(name + suffix), value, unit);
    };
    line(QStringLiteral("_%1_median").arg(baseline), median(base.wall), "s");
    line(QStringLiteral("_%1_median").arg(measured), median(subject.wall), "s");
    line(QStringLiteral("_overhead"), median(subject.wall) / median(base.wall), "x");
    line(QStringLiteral("_%1_cpu_median").arg(baseline), median(base.cpu), "s");
    line(QStringLiteral("_%1_cpu_median").arg(measured), median(subject.cpu), "s");
    line(QStringLiteral("_cpu_overhead"), median(subject.cpu) / median(base.cpu), "x");
    line(QStringLiteral("_%1_own_cpu_median").arg(measured), median(subject.own), "s");
    // The program's own processor time on top of the tools': the part of the
    // overhead that no other load on the machine can blur.
    line(QStringLiteral("_own_cpu_overhead"), 1 + median(subject.own) / median(base.cpu), "x");
}

// Returns while the tool still runs; the caller owes the pid one awaitDirect().
pid_t startDirectly(const QString& tool, const QStringList& arguments)
{
    // posix_spawn() does not search PATH, so the executable's path is needed.
    const QString program = ProcessToolRunner::executablePath(tool);
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    // These point into storage, which must stay unchanged until the spawn.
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

void awaitDirect(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("a tool started directly failed");
}

void runDirectly(const QString& tool, const QStringList& arguments)
{
    awaitDirect(startDirectly(tool, arguments));
}

void joinCopies(const QString& part, int copies, const QString& output)
{
    QFile list(output + QStringLiteral(".parts.txt"));
    if (!list.open(QIODevice::WriteOnly))
        qFatal("cannot write the list of parts");
    for (int copy = 0; copy < copies; ++copy)
        list.write("file '" + QFileInfo(part).absoluteFilePath().toUtf8() + "'\n");
    // Writes out what QFile still buffers before ffmpeg reads the list.
    list.close();
    // The concat demuxer refuses absolute paths unless safe is 0; copying the stream avoids
    // encoding again.
    runDirectly(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", list.fileName(), "-c", "copy", output});
    list.remove();
}

// The tone is muted for the first 2 of every 30 seconds: 20 silences in ten minutes, 120 in the
// hour. Only ten minutes are encoded, then joined six times.
QString makeHourWithSilences(const QString& folder)
{
    const QDir dir(folder);
    const QString tenMinutes = dir.filePath(QStringLiteral("ten.mp3"));
    runDirectly(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=44100:duration=600,volume=volume=0:enable='lt(mod(t,30),2)'", "-ac",
                 "2", "-c:a", "libmp3lame", "-b:a", "192k", tenMinutes});
    const QString hour = dir.filePath(QStringLiteral("hour.mp3"));
    joinCopies(tenMinutes, 6, hour);
    return hour;
}

} // namespace BenchmarkComparison
