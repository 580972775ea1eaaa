/*
 * Finds the guide's address: a configured one wins and is checked only for being a valid URL,
 * while the local page must exist as a file.
 */
#include "app/UserGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace UserGuide {

const QString pageName = QStringLiteral("user-guide.html");

std::optional<QUrl> address(const QString& configured, const QString& programFolder)
{
    // An invalid configured address gives nothing; the installed page is not tried then.
    if (!configured.isEmpty()) {
        const QUrl url = QUrl::fromUserInput(configured);
        return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    }
    const QString page =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(HALYARD_GUIDE_RELATIVE_DIR "/") + pageName));
    if (!QFileInfo(page).isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(page);
}

std::optional<QUrl> address()
{
    return address(QStringLiteral(HALYARD_USER_GUIDE_URL), QCoreApplication::applicationDirPath());
}

} // namespace UserGuide
