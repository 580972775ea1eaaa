#include "app/SessionEndPermit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

SessionEndPermit::SessionEndPermit(QObject* parent)
    : QObject(parent)
{
}

void SessionEndPermit::grant(StillHolds stillHolds)
{
    if (!QCoreApplication::instance())
        return;
    stillHolds_ = std::move(stillHolds);
    if (granted_)
        return;
    granted_ = true;
    // Watched only while granted: the quit is told from every other event
    // by looking at what the application receives.
    QCoreApplication::instance()->installEventFilter(this);
}

bool SessionEndPermit::isGranted()
{
    if (granted_ && stillHolds_ && !stillHolds_())
        revoke();
    return granted_;
}

bool SessionEndPermit::takeForClose()
{
    const bool honoured = isGranted() && quitting_;
    revoke();
    return honoured;
}

void SessionEndPermit::revoke()
{
    if (!granted_)
        return;
    granted_ = false;
    quitting_ = false;
    stillHolds_ = nullptr;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool SessionEndPermit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        // The application closes its windows while this event is delivered;
        // once it has been, the quit (or its refusal) is over.
        quitting_ = true;
        QTimer::singleShot(0, this, [this] { quitting_ = false; });
    }
    return QObject::eventFilter(watched, event);
}
