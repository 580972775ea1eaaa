/*
 * Starts an item's export and brings its progress reports to the main thread; an exception thrown
 * while starting becomes a failed future, so callers meet errors in one place.
 */
#include "services/pipeline/VelkExporter.h"

#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPromise>

#include <atomic>
#include <memory>

namespace VelkExporter {

namespace {

QFuture<void> failed(const std::exception_ptr& error)
{
    QPromise<void> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

} // namespace

QFuture<void> run(VelkExportable& item, const QUrl& destination, VelkExportProgress progress)
{
    // The last answer, where a report from any thread can read it.
    auto lastAnswer = std::make_shared<std::atomic<bool>>(false);
    const auto relay = [lastAnswer, progress = std::move(progress)](float fraction) {
        // Holds its own copies of lastAnswer and progress, because a queued call can run after the
        // export has ended.
        const auto answer = [lastAnswer, progress, fraction] {
            const bool stop = progress ? progress(fraction) : false;
            lastAnswer->store(stop);
            return stop;
        };
        if (MainThread::isCurrent())
            return answer();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, answer, Qt::QueuedConnection);
        // A worker does not wait for the answer: it gets the latest one stored, false at first, so
        // a request to stop reaches it with a later report.
        return lastAnswer->load();
    };
    try {
        return item.exportTo(destination, relay);
    } catch (...) {
        return failed(std::current_exception());
    }
}

} // namespace VelkExporter
