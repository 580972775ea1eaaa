/*
 * Reads process ids from a record and asks the system about them, by signal 0 for existence and by
 * /proc for the state, keeping nothing between calls.
 */
#include "support/ChildProcesses.h"

#include <QFile>

#include <signal.h>

namespace halyard::test {

QList<qint64> recordedPids(const QString& record)
{
    QFile file(record);
    QList<qint64> pids;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                pids.append(line.trimmed().toLongLong());
        }
    }
    return pids;
}

bool processExists(qint64 pid)
{
    // Signal 0 delivers nothing and only checks the id; an id of 0 or below would address process
    // groups.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the name may hold anything, so the state is
    // read after its last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    // From "7 (a) b) Z 1" this takes "Z".
    const QByteArray state = line.mid(nameEnd + 1).trimmed().left(1);
    return state != "Z" && state != "X";
}

} // namespace halyard::test
