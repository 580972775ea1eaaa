#include "services/tools/ToolDescendantSweep.h"

#include "services/tools/ProcessStat.h"
#include "services/tools/ToolRunRegistry.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The mark's name; its value is "<program's process id>.<run's number>".
constexpr char markName[] = "HALYARD_TOOL_RUN";

// How often leftovers are looked at while there are any.
constexpr int followPauseMs = 50;

// The run whose mark the process carries, when it is a run of this program.
std::optional<quint64> markedRun(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/environ";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::string environment;
    char buffer[4096];
    ssize_t length = 0;
    while ((length = ::read(file, buffer, sizeof buffer)) > 0)
        environment.append(buffer, size_t(length));
    ::close(file);
    // Appended piece by piece: GCC 12's optimiser warns falsely about the
    // same text built with operator+.
    std::string prefix = markName;
    prefix += '=';
    prefix += std::to_string(::getpid());
    prefix += '.';
    size_t at = 0;
    while (at < environment.size()) {
        size_t end = environment.find('\0', at);
        if (end == std::string::npos)
            end = environment.size();
        const std::string_view entry(environment.data() + at, end - at);
        if (entry.substr(0, prefix.size()) == prefix) {
            const std::string number(entry.substr(prefix.size()));
            char* numberEnd = nullptr;
            const unsigned long long run = std::strtoull(number.c_str(), &numberEnd, 10);
            if (numberEnd != number.c_str() && *numberEnd == '\0')
                return quint64(run);
            return std::nullopt;
        }
        at = end + 1;
    }
    return std::nullopt;
}

bool isOwnChild(pid_t pid)
{
    const std::optional<ProcessStat> stat = ProcessStat::of(pid);
    return stat && stat->parent == ::getpid();
}

// Reaps the child if it has ended; true once it is gone.
bool reaped(pid_t pid)
{
    int status = 0;
    const pid_t answer = ::waitpid(pid, &status, WNOHANG);
    // ECHILD: not a child of this program any more; nothing to follow.
    return answer == pid || (answer < 0 && errno == ECHILD);
}

} // namespace

ToolDescendantSweep& ToolDescendantSweep::shared()
{
    // Never destroyed: the application's quit hooks may reach it up to the
    // very end of the process.
    static ToolDescendantSweep* const sweep = new ToolDescendantSweep;
    return *sweep;
}

void ToolDescendantSweep::adoptOrphans()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

QProcessEnvironment ToolDescendantSweep::markedEnvironment(quint64 run)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(markName),
                       QString::number(qint64(::getpid())) + QLatin1Char('.') + QString::number(run));
    return environment;
}

void ToolDescendantSweep::sweep(pid_t endedGroup)
{
    findNew(endedGroup);
    reapOrKill();
    if (!leftovers_.isEmpty())
        followLater();
}

void ToolDescendantSweep::findNew(pid_t endedGroup)
{
    DIR* const processes = ::opendir("/proc");
    if (processes == nullptr)
        return;
    const pid_t self = ::getpid();
    const QList<quint64> live = ToolRunRegistry::shared().liveRunNumbers();
    // QProcess reaps these itself.
    const QList<pid_t> liveChildren = ToolRunRegistry::shared().liveRunChildren();
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        const pid_t pid = pid_t(number);
        if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == self)
            continue;
        if (std::any_of(leftovers_.cbegin(), leftovers_.cend(), [pid](const Leftover& l) { return l.pid == pid; }))
            continue;
        const std::optional<ProcessStat> stat = ProcessStat::of(pid);
        if (!stat || stat->parent != self || liveChildren.contains(pid))
            continue;
        if (stat->hasEnded()) {
            if (endedGroup > 0 && stat->group == endedGroup)
                leftovers_.append({pid, QDeadlineTimer(terminationGraceMs)});
            continue;
        }
        const std::optional<quint64> run = markedRun(pid);
        if (!run || live.contains(*run))
            continue;
        // Still this program's child, so the mark read was its own.
        if (!isOwnChild(pid))
            continue;
        leftovers_.append({pid, QDeadlineTimer(terminationGraceMs)});
        ::kill(pid, SIGTERM);
    }
    ::closedir(processes);
}

void ToolDescendantSweep::reapOrKill()
{
    leftovers_.removeIf([](const Leftover& leftover) { return reaped(leftover.pid); });
    for (Leftover& leftover : leftovers_) {
        if (!leftover.killed && leftover.killAt.hasExpired()) {
            ::kill(leftover.pid, SIGKILL);
            leftover.killed = true;
        }
    }
}

void ToolDescendantSweep::followLater()
{
    QCoreApplication* const app = QCoreApplication::instance();
    // Once the application quits no event loop follows them: the quit's own
    // sweep ends them. The timer goes with the application, and with it a
    // look it never took.
    if (follow_ || app == nullptr || !ToolRunRegistry::shared().admits())
        return;
    follow_ = new QTimer(app);
    follow_->setSingleShot(true);
    QObject::connect(follow_, &QTimer::timeout, app, [this] {
        follow_->deleteLater();
        follow_ = nullptr;
        // What a leftover started comes to this program as the leftover ends.
        sweep(0);
    });
    follow_->start(followPauseMs);
}

void ToolDescendantSweep::endAllNow()
{
    const QDeadlineTimer grace(terminationGraceMs);
    const QDeadlineTimer bound(2 * terminationGraceMs);
    for (;;) {
        findNew(0);
        for (Leftover& leftover : leftovers_) {
            if (grace.hasExpired())
                leftover.killAt = grace;
        }
        reapOrKill();
        if (leftovers_.isEmpty() || bound.hasExpired())
            return;
        // Woken as soon as one ends, or when it is time to look again.
        QList<pollfd> watched;
        QList<int> descriptors;
        for (const Leftover& leftover : std::as_const(leftovers_)) {
            const int descriptor = int(::syscall(SYS_pidfd_open, leftover.pid, 0));
            if (descriptor >= 0) {
                descriptors.append(descriptor);
                watched.append({descriptor, POLLIN, 0});
            }
        }
        ::poll(watched.data(), nfds_t(watched.size()), followPauseMs);
        for (const int descriptor : descriptors)
            ::close(descriptor);
    }
}
