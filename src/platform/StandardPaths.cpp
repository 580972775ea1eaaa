#include "platform/StandardPaths.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace {
std::mutex overrideMutex;
std::optional<QString> applicationSupportOverride;
}

namespace StandardPaths {

std::optional<QString> applicationSupportDirectory()
{
    {
        std::lock_guard lock(overrideMutex);
        if (applicationSupportOverride)
            return applicationSupportOverride;
    }
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (location.isEmpty())
        return std::nullopt;
    return location;
}

void setApplicationSupportOverride(const std::optional<QString>& path)
{
    std::lock_guard lock(overrideMutex);
    applicationSupportOverride = path;
}

QString temporaryDirectory()
{
    return QDir::tempPath();
}

} // namespace StandardPaths
