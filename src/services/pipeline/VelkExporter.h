#pragma once

#include "services/pipeline/VelkExportable.h"

#include <QFuture>

// Exports one item.
namespace VelkExporter {

// Runs the item's export on the shared thread pool; the future ends as the
// export ends, with its error when it fails. Whatever thread the item reports
// from, `progress` is called on the main thread. The item must live until the
// future has finished.
QFuture<void> run(VelkExportable& item, const QUrl& destination, VelkExportProgress progress);

} // namespace VelkExporter
