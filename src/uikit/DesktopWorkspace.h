#pragma once

#include "uikit/VelkWorkspace.h"

#include <QDBusConnection>
#include <QDBusMessage>

// The freedesktop workspace: files are revealed through the file manager's
// D-Bus interface (org.freedesktop.FileManager1.ShowItems); where no file
// manager answers on the session bus, the folders holding them are opened
// instead. Addresses go to QDesktopServices.
class DesktopWorkspace final : public VelkWorkspace
{
public:
    // bus: where to find the file manager; the session bus by default.
    explicit DesktopWorkspace(const QDBusConnection& bus = QDBusConnection::sessionBus());

    void reveal(const QList<QUrl>& urls) override;
    void open(const QUrl& url) override;

    // The ShowItems call for the URLs.
    static QDBusMessage showItemsMessage(const QList<QUrl>& urls);
    // The folders to open when the file manager cannot be asked: the parent
    // folder of each item, each once, in order.
    static QList<QUrl> enclosingFolders(const QList<QUrl>& urls);

private:
    // Static: a reply may arrive after this workspace is gone.
    static void openEnclosingFolders(const QList<QUrl>& urls);

    QDBusConnection bus_;
};
