/*
 * Sends each entry to syslog(3) as a single text with a priority. The first write on an instance
 * opens the log, later ones skip that step, and threads racing on the first write wait until it is
 * open.
 */
#include "platform/SyslogSystemLog.h"

#include <QCoreApplication>

#include <syslog.h>

void SyslogSystemLog::write(const QString& subsystem, const QString& category, SystemLogType type,
                            const QString& message)
{
    std::call_once(opened_, [this] {
        // Read once, so an application name set after the first entry is not picked up.
        ident_ = QCoreApplication::applicationName().toUtf8();
        // Without a name syslog falls back to the program's own.
        ::openlog(ident_.isEmpty() ? nullptr : ident_.constData(), LOG_PID, LOG_USER);
    });
    const QByteArray text = entryText(subsystem, category, message).toUtf8();
    // The message is data, never a format.
    ::syslog(priority(type), "%s", text.constData());
}

int SyslogSystemLog::priority(SystemLogType type)
{
    switch (type) {
    case SystemLogType::debug: return LOG_DEBUG;
    case SystemLogType::info: return LOG_INFO;
    case SystemLogType::error: return LOG_ERR;
    case SystemLogType::fault: return LOG_CRIT;
    }
    // Reached only by a value outside the enumerators.
    return LOG_ERR;
}

QString SyslogSystemLog::entryText(const QString& subsystem, const QString& category, const QString& message)
{
    return QLatin1Char('[') + subsystem + QLatin1Char(':') + category + QStringLiteral("] ") + message;
}
