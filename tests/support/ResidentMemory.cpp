/*
 * Takes the second field of /proc/self/statm, a page count, and scales it: 2560 pages of 4096
 * bytes give 10.
 */
#include "ResidentMemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}
