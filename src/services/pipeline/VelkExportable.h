#pragma once

#include <QFuture>
#include <QUrl>

#include <functional>

// Follows an export with the fraction done (0 to 1); the answer goes back to
// the exporting item, which may take true as a request to stop (the
// converter's items do). VelkExporter calls it on the main thread.
using VelkExportProgress = std::function<bool(float fraction)>;

// Anything that can write itself to a file with progress reports.
class VelkExportable
{
public:
    virtual ~VelkExportable() = default;

    // Starts writing the item to the destination and returns at once; the
    // future ends as the export ends, with its error when it fails. Reports
    // through `progress`, from whatever thread the work runs on.
    virtual QFuture<void> exportTo(const QUrl& destination, const VelkExportProgress& progress) = 0;

protected:
    VelkExportable() = default;
    VelkExportable(const VelkExportable&) = default;
    VelkExportable& operator=(const VelkExportable&) = default;
};
