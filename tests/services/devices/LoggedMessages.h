#pragma once

#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QStringList>

// The messages logged since the system log was last cleared that begin with
// the prefix, in order.
inline QStringList loggedMessages(const QString& prefix)
{
    QStringList messages;
    for (const RecordingSystemLog::Entry& entry : halyard::test::systemLog().entries()) {
        if (entry.message.startsWith(prefix))
            messages.append(entry.message);
    }
    return messages;
}
