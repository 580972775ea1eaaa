#pragma once

#include <QList>
#include <QString>

namespace halyard::test {

// The process ids that stand-ins for the tools wrote to a start record, one
// a line, as they started.
QList<qint64> recordedPids(const QString& record);

// Whether a process with that id is there (a reaped child is not).
bool processExists(qint64 pid);

// Whether a process with that id is there and has not ended. A process that
// has ended but was not reaped counts as ended: one whose parent ended before
// it is left unreaped where nothing reaps orphans.
bool processRuns(qint64 pid);

} // namespace halyard::test
