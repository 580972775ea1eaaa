#pragma once

#include <QCoreApplication>
#include <QThread>

// The main thread is where every piece of user-visible state lives. Work on
// other threads hands its results there by queued calls or by futures
// followed on the main thread, and never waits for it.
namespace MainThread {

// True on the application's main thread, and when no application exists yet.
inline bool isCurrent()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

} // namespace MainThread
