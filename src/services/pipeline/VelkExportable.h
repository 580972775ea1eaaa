#pragma once

#include <QUrl>

#include <functional>

// Follows an export: called on the main thread with the fraction done (0 to
// 1); the answer goes back to the exporting item, which may take true as a
// request to stop (the converter's items do).
using VelkExportProgress = std::function<bool(float fraction)>;

// Anything that can write itself to a file with progress reports.
class VelkExportable
{
public:
    virtual ~VelkExportable() = default;

    // Writes the item to the destination. Blocks until it is written, so it
    // is called off the main thread (VelkExporter::run() does that); reports
    // through `progress`; throws on failure.
    virtual void exportTo(const QUrl& destination, const VelkExportProgress& progress) = 0;

protected:
    VelkExportable() = default;
    VelkExportable(const VelkExportable&) = default;
    VelkExportable& operator=(const VelkExportable&) = default;
};
