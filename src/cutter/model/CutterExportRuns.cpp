/*
 * Owns the adopted runs and keeps each one listed until it reports its end. Stopping only asks;
 * the list shrinks later, as the runs end one by one.
 */
#include "cutter/model/CutterExportRuns.h"

#include "cutter/model/CutterExportRun.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

CutterExportRuns::CutterExportRuns(QObject* parent)
    : QObject(parent)
{
}

CutterExportRuns::~CutterExportRuns() = default;

CutterExportRuns& CutterExportRuns::standalone()
{
    // The pointer turns null when the application deletes its children, so a later call makes a
    // new object.
    static QPointer<CutterExportRuns> runs;
    if (!runs)
        runs = new CutterExportRuns(QCoreApplication::instance());
    return *runs;
}

void CutterExportRuns::adopt(CutterExportRun* run)
{
    // Adopt a run before starting it, since one that ends inside start() would go unnoticed.
    run->setParent(this);
    runs_.append(run);
    connect(run, &CutterExportRun::ended, this, [this, run] { runEnded(run); });
    emit liveCountChanged(liveCount());
}

int CutterExportRuns::activeCount() const
{
    // A run asked to stop no longer counts, though it stays listed until its tool ends.
    return int(std::count_if(runs_.begin(), runs_.end(), [](const CutterExportRun* run) { return !run->isStopping(); }));
}

void CutterExportRuns::stopAll()
{
    if (runs_.isEmpty()) {
        // With no run left to trigger it, a caller waiting for this signal would wait forever.
        emit allEnded();
        return;
    }
    for (CutterExportRun* run : std::as_const(runs_))
        run->stop();
}

void CutterExportRuns::runEnded(CutterExportRun* run)
{
    if (!runs_.removeOne(run))
        return;
    // Deletion is deferred because the run is still inside its own ended() signal.
    run->deleteLater();
    emit liveCountChanged(liveCount());
    if (runs_.isEmpty())
        emit allEnded();
}
