// Placeholder until the file logger lands: messages go to Qt's debug output.
#include "core/VelkLogger.h"

#include <QDebug>

struct VelkLogger::Private
{
    QString subsystem;
};

QString VelkLogger::rawValue(Level level)
{
    switch (level) {
    case Level::debug: return QStringLiteral("DEBUG");
    case Level::info: return QStringLiteral("INFO");
    case Level::warn: return QStringLiteral("WARN");
    case Level::error: return QStringLiteral("ERROR");
    }
    return {};
}

std::optional<VelkLogger::Level> VelkLogger::levelFromRawValue(const QString& rawValue)
{
    for (Level level : {Level::debug, Level::info, Level::warn, Level::error}) {
        if (VelkLogger::rawValue(level) == rawValue)
            return level;
    }
    return std::nullopt;
}

VelkLogger& VelkLogger::shared()
{
    static VelkLogger logger(QStringLiteral("com.yourapp"));
    return logger;
}

VelkLogger::VelkLogger(const QString& subsystem, SystemLog*)
    : d(std::make_unique<Private>())
{
    d->subsystem = subsystem;
}

VelkLogger::~VelkLogger() = default;

const QString& VelkLogger::subsystem() const { return d->subsystem; }
qint64 VelkLogger::maxFileSize() const { return defaultMaxFileSize; }

void VelkLogger::log(const QString& message, Level level)
{
    qDebug().noquote() << rawValue(level) << message;
}

std::optional<QUrl> VelkLogger::logDirectory() const { return std::nullopt; }
std::optional<QUrl> VelkLogger::logFileURL() const { return std::nullopt; }
std::optional<QString> VelkLogger::readLogs() const { return std::nullopt; }
void VelkLogger::clearLogs() {}
QString VelkLogger::formatLine(const QString& message, Level level, const QDateTime&) { return rawValue(level) + message; }
QString VelkLogger::logFileName() const { return {}; }
