// From process start to the window on screen: Halyard against a bare Qt
// Widgets window built the same way (same compiler, flags and Qt), started
// side by side, taking turns at going first, on one X server:
//   startup_bare_median         the bare window
//   startup_halyard_median      Halyard, as its executable starts
//   startup_overhead            the ratio of the two (target: at most 2 x)
//   startup_*_cpu_median        processor time each took until shown, and
//   startup_cpu_overhead        their ratio, which other load on the machine
//                               blurs less than the wall time
//   startup_*_idle_rss          resident memory one second after the window
//                               showed, with nothing to do
// Halyard starts with settings, data and runtime folders of its own in a
// temporary folder (so it neither finds nor becomes the user's running
// instance), and is ended as the desktop ends it, by SIGTERM, which it must
// answer by closing. Without a display the benchmark runs itself again under
// xvfb-run.
#include "BenchmarkComparison.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace BenchmarkComparison;
using Clock = std::chrono::steady_clock;

constexpr int runs = 10;
constexpr int shownTimeoutMs = 60000;
constexpr int endTimeoutMs = 15000;

// The environment of the programs started, as posix_spawn takes it.
class Environment
{
public:
    explicit Environment(const QProcessEnvironment& environment)
    {
        for (const QString& key : environment.keys())
            entries_.push_back((key + QLatin1Char('=') + environment.value(key)).toLocal8Bit());
        for (QByteArray& entry : entries_)
            pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
    }

    char** get() { return pointers_.data(); }

private:
    std::vector<QByteArray> entries_;
    std::vector<char*> pointers_;
};

struct Sample
{
    double wall = 0;
    double cpu = 0;
    double idleRssMiB = 0;
};

struct Results
{
    Timings timings;
    std::vector<double> idleRss;

    void add(const Sample& sample)
    {
        timings.add({sample.wall, sample.cpu, sample.cpu});
        idleRss.push_back(sample.idleRssMiB);
    }
};

// Processor time the process has used so far.
double cpuSecondsOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        qFatal("cannot read the processor time of %d", int(pid));
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields, counted from the pid.
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double residentMiBOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read the memory of %d", int(pid));
    // Files of /proc tell no size: read to the end, not while not at it.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    qFatal("no resident memory given for %d", int(pid));
}

// Waits for the line the program writes once its window is on screen.
bool awaitShown(int output)
{
    QByteArray seen;
    const auto deadline = Clock::now() + std::chrono::milliseconds(shownTimeoutMs);
    while (!seen.contains("shown\n")) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{output, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, int(left)) <= 0)
            return false;
        char bytes[64];
        const ssize_t count = ::read(output, bytes, sizeof bytes);
        if (count <= 0)
            return false;
        seen.append(bytes, count);
    }
    return true;
}

// Ends the program as the desktop does and answers how it ended.
int endProgram(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::milliseconds(endTimeoutMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QThread::msleep(10);
    }
    return status;
}

// One start of the program, until its window shows, then one second idle.
// `mustEndCleanly`: SIGTERM has to close it with exit status 0.
Sample startOnce(const QString& program, Environment& environment, bool mustEndCleanly)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        qFatal("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    const QByteArray path = program.toLocal8Bit();
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environment.get()) != 0)
        qFatal("cannot start %s", path.constData());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (!awaitShown(pipe[0]))
        qFatal("%s showed no window", path.constData());
    Sample sample;
    sample.wall = std::chrono::duration<double>(Clock::now() - start).count();
    sample.cpu = cpuSecondsOf(pid);

    QThread::sleep(1);
    sample.idleRssMiB = residentMiBOf(pid);
    const int status = endProgram(pid);
    ::close(pipe[0]);
    if (mustEndCleanly && (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        qFatal("%s did not close on SIGTERM", path.constData());
    return sample;
}

// Runs the benchmark again on a virtual X server of its own.
[[noreturn]] void againUnderXvfb(int argc, char** argv)
{
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    std::vector<char*> arguments{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                 const_cast<char*>("-screen 0 1400x900x24"), const_cast<char*>(self.constData())};
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execvp("xvfb-run", arguments.data());
    qFatal("no display, and xvfb-run cannot be started");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        againUnderXvfb(argc, argv);

    const QDir programs(QCoreApplication::applicationDirPath());
    const QString halyard = programs.filePath(QStringLiteral("halyard_startup_app"));
    const QString bare = programs.filePath(QStringLiteral("halyard_startup_bare"));

    QTemporaryDir home;
    if (!home.isValid())
        qFatal("cannot make a temporary folder");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char* folder : {"config", "data", "cache", "runtime"}) {
        const QString path = home.filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        environment.insert(QStringLiteral("XDG_%1_%2")
                               .arg(QString::fromLatin1(folder).toUpper(),
                                    QString::fromLatin1(qstrcmp(folder, "runtime") == 0 ? "DIR" : "HOME")),
                           path);
    }
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Environment spawnEnvironment(environment);

    // A first start of each, not counted: the libraries come into the page cache.
    startOnce(bare, spawnEnvironment, false);
    startOnce(halyard, spawnEnvironment, true);

    Results bareResults;
    Results halyardResults;
    sideBySide(
        runs, [&] { bareResults.add(startOnce(bare, spawnEnvironment, false)); },
        [&] { halyardResults.add(startOnce(halyard, spawnEnvironment, true)); });

    print("startup_bare_median", median(bareResults.timings.wall), "s");
    print("startup_halyard_median", median(halyardResults.timings.wall), "s");
    print("startup_overhead", median(halyardResults.timings.wall) / median(bareResults.timings.wall), "x", 2);
    print("startup_bare_cpu_median", median(bareResults.timings.cpu), "s");
    print("startup_halyard_cpu_median", median(halyardResults.timings.cpu), "s");
    print("startup_cpu_overhead", median(halyardResults.timings.cpu) / median(bareResults.timings.cpu), "x", 2);
    print("startup_bare_idle_rss", median(bareResults.idleRss), "MiB", 1);
    print("startup_halyard_idle_rss", median(halyardResults.idleRss), "MiB", 1);
    return 0;
}
