#include "SentSignals.h"

#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::mutex& sentMutex()
{
    static std::mutex mutex;
    return mutex;
}

QList<SentSignals::Sent>& sentList()
{
    static QList<SentSignals::Sent> sent;
    return sent;
}

} // namespace

// Replaces the C library's kill() for the whole test program; the executable's
// definition wins over the shared library's, also for calls made inside Qt.
extern "C" int kill(pid_t pid, int sig)
{
    if (sig != 0) {
        std::lock_guard lock(sentMutex());
        sentList().append({pid, sig});
    }
    return static_cast<int>(::syscall(SYS_kill, pid, sig));
}

namespace SentSignals {

void clear()
{
    std::lock_guard lock(sentMutex());
    sentList().clear();
}

QList<int> to(pid_t pid)
{
    std::lock_guard lock(sentMutex());
    QList<int> received;
    for (const Sent& sent : sentList()) {
        if (sent.pid == pid)
            received.append(sent.signal);
    }
    return received;
}

} // namespace SentSignals
