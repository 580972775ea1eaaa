#include "support/ProcessorPinning.h"

#include <QDir>
#include <QThreadPool>

#include <cerrno>

#include <sched.h>

namespace halyard::test {

int pinToProcessors(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 0;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    // Each thread has its own mask; a new thread takes its maker's.
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread that ended meanwhile needs no mask.
        if (sched_setaffinity(pid_t(task.toInt()), sizeof chosen, &chosen) != 0 && errno != ESRCH)
            return 0;
    }
    QThreadPool::globalInstance()->setMaxThreadCount(taken);
    return taken;
}

} // namespace halyard::test
