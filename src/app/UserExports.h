#pragma once

#include <QPointer>

class ConvertingViewModel;
class CutterExportRuns;

// The exports the user started and that may still run: the converter's
// conversions and the cutter's exports. Either may be gone, and then counts
// as idle. Main thread only.
struct UserExports
{
    QPointer<ConvertingViewModel> converter;
    QPointer<CutterExportRuns> cutter;

    // The application's, from the shared context.
    static UserExports ofApplication();

    // Whether a conversion waits or converts, or a cutter export writes,
    // that nobody asked to stop.
    bool areRunning() const;
    // Stops every one of them; their tools end later (see liveCount()).
    void stopAll() const;
    // Runs whose tools have not ended yet, stopped ones included.
    int liveCount() const;
};
