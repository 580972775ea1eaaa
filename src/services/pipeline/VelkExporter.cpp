#include "services/pipeline/VelkExporter.h"

#include "platform/MainThread.h"

#include <QtConcurrent>

namespace VelkExporter {

QFuture<void> run(VelkExportable& item, const QUrl& destination, VelkExportProgress progress)
{
    VelkExportable* exported = &item;
    return QtConcurrent::run([exported, destination, progress = std::move(progress)] {
        exported->exportTo(destination, [&progress](float fraction) {
            return MainThread::runAndWait([&] { return progress ? progress(fraction) : false; });
        });
    });
}

} // namespace VelkExporter
