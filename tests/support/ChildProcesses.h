#pragma once

#include <QList>
#include <QString>

namespace halyard::test {

// The process ids that stand-ins for the tools wrote to a start record, one
// a line, as they started.
QList<qint64> recordedPids(const QString& record);

// Whether a process with that id is there (a reaped child is not).
bool processExists(qint64 pid);

} // namespace halyard::test
