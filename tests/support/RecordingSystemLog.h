#pragma once

#include "platform/SystemLog.h"

#include <QList>

#include <mutex>

// A system log that only remembers what it was given, for tests. Any thread
// may write to it.
class RecordingSystemLog final : public SystemLog
{
public:
    struct Entry
    {
        QString subsystem;
        QString category;
        SystemLogType type;
        QString message;

        bool operator==(const Entry&) const = default;
    };

    void write(const QString& subsystem, const QString& category, SystemLogType type,
               const QString& message) override;

    QList<Entry> entries() const;
    void clear();

private:
    mutable std::mutex mutex_;
    QList<Entry> entries_;
};
