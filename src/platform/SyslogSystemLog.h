#pragma once

#include "platform/SystemLog.h"

#include <QByteArray>

#include <mutex>

// The system log on Linux: syslog(3), reached through journald or a syslog
// daemon. Subsystem and category have no field of their own there, so they
// lead the text as "[subsystem:category] ".
class SyslogSystemLog final : public SystemLog
{
public:
    void write(const QString& subsystem, const QString& category, SystemLogType type,
               const QString& message) override;

    // The syslog priority of each type.
    static int priority(SystemLogType type);
    // The text handed to syslog.
    static QString entryText(const QString& subsystem, const QString& category, const QString& message);

private:
    // openlog() keeps a pointer to the ident, so its bytes live as long as the log.
    QByteArray ident_;
    std::once_flag opened_;
};
