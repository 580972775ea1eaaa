/*
 * Keeps log entries in a list under one mutex; readers get their own copy, so later writes or a
 * clear leave it unchanged.
 */
#include "support/RecordingSystemLog.h"

void RecordingSystemLog::write(const QString& subsystem, const QString& category, SystemLogType type,
                               const QString& message)
{
    std::lock_guard lock(mutex_);
    entries_.append({subsystem, category, type, message});
}

QList<RecordingSystemLog::Entry> RecordingSystemLog::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

void RecordingSystemLog::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}
