#pragma once

#include <QList>
#include <QObject>

class CutterExportRun;

// The cutter's exports under way, whichever project started them: an export
// is the user's order to write files and outlives the view model that
// started it, so it belongs here. Whoever ends the program asks this how many
// still run, stops them and waits until their tools have ended. Main thread
// only.
class CutterExportRuns : public QObject
{
    Q_OBJECT

public:
    explicit CutterExportRuns(QObject* parent = nullptr);
    ~CutterExportRuns() override;

    // The runs of view models made without a list of their own, kept by the
    // application.
    static CutterExportRuns& standalone();

    // Takes the run, not started yet, into the list; it stays until it has
    // ended and is then deleted.
    void adopt(CutterExportRun* run);

    // Runs that write and were not asked to stop.
    int activeCount() const;
    // Runs whose tool has not ended yet, stopped ones included.
    int liveCount() const { return int(runs_.size()); }
    // Asks every run to stop; allEnded() follows once their tools have ended
    // (at once when none runs).
    void stopAll();

signals:
    void liveCountChanged(int count);
    // The live runs fell to zero.
    void allEnded();

private:
    void runEnded(CutterExportRun* run);

    QList<CutterExportRun*> runs_;
};
