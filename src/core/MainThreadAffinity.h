#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

// Model objects belong to the main thread, where the views and the view
// models use them. A project is read and decoded on a worker; an object made
// there is handed over to the main thread at once (an object without a
// parent may give itself away from its own thread), so that its signals,
// timers and deletion follow the main thread's event loop.
inline void adoptIntoMainThread(QObject* object)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && object->thread() != app->thread())
        object->moveToThread(app->thread());
}
