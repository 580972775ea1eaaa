/*
 * Decides which folder holds the music and words the reason when one cannot be read. An override,
 * shared under a mutex, wins over the system's location. placeToOpen() uses the same lookup, so it
 * follows the override too.
 */
#include "platform/library/MusicFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace {
std::mutex overrideMutex;
std::optional<QString> folderOverride;
} // namespace

namespace MusicFolder {

std::optional<QString> location()
{
    {
        std::lock_guard lock(overrideMutex);
        if (folderOverride)
            return folderOverride;
    }
    const QString path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void setOverride(const std::optional<QString>& path)
{
    std::lock_guard lock(overrideMutex);
    folderOverride = path;
}

std::optional<QString> unavailableReason(const std::optional<QString>& folder)
{
    // An override may hold an empty string, which location() passes on unchecked.
    if (!folder || folder->isEmpty())
        return QStringLiteral("This system names no music folder.");
    const QFileInfo info(*folder);
    const QString shown = QDir::toNativeSeparators(*folder);
    // A missing path would fail the later checks too, so this one comes first to give the precise
    // reason.
    if (!info.exists())
        return QStringLiteral("The music folder \u201C%1\u201D does not exist.").arg(shown);
    if (!info.isDir())
        return QStringLiteral("The music folder \u201C%1\u201D is not a folder.").arg(shown);
    // Listing a directory takes read permission; reaching the entries inside takes execute
    // permission.
    if (!info.isReadable() || !info.isExecutable())
        return QStringLiteral("The music folder \u201C%1\u201D cannot be read.").arg(shown);
    return std::nullopt;
}

QUrl placeToOpen()
{
    const std::optional<QString> folder = location();
    if (folder && QFileInfo(*folder).isDir())
        return QUrl::fromLocalFile(*folder);
    return QUrl::fromLocalFile(QDir::homePath());
}

} // namespace MusicFolder
