#include "services/tools/ToolTick.h"

#include <QObject>
#include <QPointer>

ToolTick tickOwnedBy(QObject* owner, ToolTick tick)
{
    // Ticks and the owner's destruction both happen on the main thread, so the
    // owner cannot go away between the check and the call.
    return [owner = QPointer<QObject>(owner), tick = std::move(tick)](double elapsed) {
        if (owner.isNull())
            return true;
        return tick ? tick(elapsed) : false;
    };
}
