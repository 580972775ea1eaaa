#pragma once

#include <QString>

// How serious a system-log entry is.
enum class SystemLogType { debug, info, error, fault };

// The system's own log, where administrators and support look first. Entries
// carry the writer's subsystem and category so they can be filtered.
class SystemLog
{
public:
    virtual ~SystemLog() = default;

    // The message goes out as given, however many lines it has.
    virtual void write(const QString& subsystem, const QString& category, SystemLogType type,
                       const QString& message) = 0;

    // The log every part of the program uses: syslog until another one is
    // installed (tests install a recording one).
    static SystemLog& standard();
    // Installs a log the caller keeps alive; nullptr restores the default.
    static void setStandard(SystemLog* log);
};
