#include "converter/FFMpegConversionTool.h"

#include "converter/ConvertingItem.h"
#include "services/tools/FFMpegConversion.h"

#include <QFutureWatcher>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

FFMpegConversionTool::FFMpegConversionTool(ToolRunner& runner)
    : runner_(runner)
{
}

void FFMpegConversionTool::convert(const ConvertingItem& item, const QUrl& output, ToolTick tick, QObject* owner,
                                   Done done)
{
    // A child of the owner: a destroyed owner hears nothing more.
    auto* watcher = new QFutureWatcher<void>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        std::exception_ptr error;
        try {
            watcher->future().waitForFinished(); // rethrows what the run threw
        } catch (const QUnhandledException& wrapped) {
            // Errors that are not QExceptions come back wrapped.
            error = wrapped.exception() ? wrapped.exception() : std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }
        watcher->deleteLater();
        done(error);
    });
    ToolRunner* runner = &runner_;
    watcher->setFuture(QtConcurrent::run([item, output, runner, tick = tickOwnedBy(owner, std::move(tick))] {
        FFMpegService::convert(item.fileURL(), item.mediaInfo(), item.outputFormat(), output, tick, *runner);
    }));
}
