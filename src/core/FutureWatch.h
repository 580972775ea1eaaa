#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

// Hands a future's end to the object waiting for it: `handler` is called with
// the finished future on the context's thread, once, however the future ended
// (a result, an error, a cancellation), and never once the context is gone.
// Unlike QFuture::then(context, ...) it tolerates a context that goes first,
// so work that ends after its receiver is dropped without running.
template <typename T, typename Handler>
void whenFinished(const QFuture<T>& future, QObject* context, Handler handler)
{
    // A child of the context: destroyed with it, and with it the handler.
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, handler = std::move(handler)]() mutable {
                         watcher->deleteLater();
                         handler(watcher->future());
                     });
    watcher->setFuture(future);
}
