/*
 * Asks the desktop's file manager over D-Bus to show the given files, and opens their folders
 * through QDesktopServices when the bus is not connected or the call comes back with an error. The
 * fallback works from the URLs alone, so a late reply needs nothing of the workspace.
 */
#include "uikit/DesktopWorkspace.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

DesktopWorkspace::DesktopWorkspace(const QDBusConnection& bus)
    : bus_(bus)
{
}

void DesktopWorkspace::reveal(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    if (!bus_.isConnected()) {
        openEnclosingFolders(urls);
        return;
    }
    // Asynchronous: a file manager that is slow to start must not freeze the window.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(showItemsMessage(urls)));
    // The lambda keeps its own copy of the URLs and does not capture `this`. The watcher has no
    // parent, so the deleteLater() below is what frees it, on success as on error.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, urls] {
        if (watcher->isError())
            openEnclosingFolders(urls);
        watcher->deleteLater();
    });
}

void DesktopWorkspace::open(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

QDBusMessage DesktopWorkspace::showItemsMessage(const QList<QUrl>& urls)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    QStringList uris;
    for (const QUrl& url : urls)
        uris.append(QString::fromUtf8(url.toEncoded()));
    // No start-up notification id: the file manager raises its own window.
    message << uris << QString();
    return message;
}

QList<QUrl> DesktopWorkspace::enclosingFolders(const QList<QUrl>& urls)
{
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // Cleaning drops a trailing slash: "/a/b/" becomes "/a/b", whose folder is "/a".
        // Uncleaned, absolutePath() would give "/a/b" itself.
        const QString path = QDir::cleanPath(url.toLocalFile());
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

void DesktopWorkspace::openEnclosingFolders(const QList<QUrl>& urls)
{
    for (const QUrl& folder : enclosingFolders(urls))
        QDesktopServices::openUrl(folder);
}
