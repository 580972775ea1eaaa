/*
 * Makes file URLs for temporary and output files, finds or creates a support folder and checks
 * content types. The URL makers touch no file, so a name found free can be occupied before the
 * caller writes to it.
 */
#include "core/VelkFileUtilities.h"

#include "platform/StandardPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

namespace VelkFileUtilities {

QUrl tempFileURL(const QString& ext)
{
    // The dot is added here, so the extension comes without one: "wav", not ".wav".
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + ext;
    return QUrl::fromLocalFile(QDir(StandardPaths::temporaryDirectory()).filePath(name));
}

QUrl uniqueFileURL(const QUrl& folder, const QString& name, const QString& ext)
{
    return uniqueFileURL(folder, name, ext, {});
}

QUrl uniqueFileURL(const QUrl& folder, const QString& name, const QString& ext,
                   const std::function<bool(const QUrl&)>& isTaken)
{
    const QDir dir(folder.toLocalFile());
    const auto candidate = [&](const QString& base) {
        return QUrl::fromLocalFile(dir.filePath(base + QLatin1Char('.') + ext));
    };
    // QFileInfo::exists() is also true for folders, which count as taken too.
    const auto taken = [&](const QUrl& url) {
        // An empty isTaken, as the three-argument form passes, leaves the decision to the disk
        // alone.
        return QFileInfo::exists(url.toLocalFile()) || (isTaken && isTaken(url));
    };

    QUrl url = candidate(name);
    // Numbers the original name, not the last candidate: with "a.mp3" and "a 1.mp3" taken, the
    // result is "a 2.mp3".
    for (qint64 counter = 1; taken(url); ++counter)
        url = candidate(name + QLatin1Char(' ') + QString::number(counter));
    return url;
}

bool conforms(const QUrl& fileURL, const QString& mimeType)
{
    const QFileInfo info(fileURL.toLocalFile());
    // Folders, missing files and URLs that aren't local conform to nothing.
    if (!fileURL.isLocalFile() || !info.isFile())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return type.isValid() && type.inherits(mimeType);
}

std::optional<QUrl> appSupportDirectory(const QString& name)
{
    const std::optional<QString> base = StandardPaths::applicationSupportDirectory();
    if (!base)
        return std::nullopt;
    const QString path = QDir(*base).filePath(name);
    QDir().mkpath(path); // a failure shows later, when the folder is used
    return QUrl::fromLocalFile(path);
}

} // namespace VelkFileUtilities
