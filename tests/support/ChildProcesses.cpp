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
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

} // namespace halyard::test
