#include "platform/StandardPaths.h"

#include <QDir>
#include <QFileInfo>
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
    // Qt answers TMPDIR made canonical, which is empty when the folder does
    // not exist: a file named in it would land in the working directory.
    const QString fromEnvironment = QDir::tempPath();
    const QFileInfo folder(fromEnvironment);
    if (!fromEnvironment.isEmpty() && folder.isAbsolute() && folder.isDir() && folder.isWritable())
        return fromEnvironment;
    return QStringLiteral("/tmp");
}

} // namespace StandardPaths
