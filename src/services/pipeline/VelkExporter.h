#pragma once

#include "services/pipeline/VelkExportable.h"

#include <QFuture>

// Exports one item.
namespace VelkExporter {

// Starts the item's export and answers its future, which ends as the export
// ends, with its error when it fails (also when exportTo() throws at once).
// `progress` is called on the main thread: a report made there is answered at
// once; one made on another thread is handed to the main thread by a queued
// call and answered with the last answer `progress` gave, so no thread ever
// waits for the main thread. The item must live until the future has
// finished. Called on the main thread.
QFuture<void> run(VelkExportable& item, const QUrl& destination, VelkExportProgress progress);

} // namespace VelkExporter
