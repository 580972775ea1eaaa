/*
 * Holds the one panel service the program shares, and what a service gets without writing it
 * itself: a several-files panel built on open(), and the rule for a saved file's extension.
 */
#include "uikit/FilePanelService.h"

#include "platform/StandardInstance.h"
#include "uikit/QtFilePanelService.h"

namespace {

StandardInstance<FilePanelService, QtFilePanelService> instance;

} // namespace

FilePanelService& FilePanelService::standard()
{
    return instance.get();
}

void FilePanelService::setStandard(FilePanelService* service)
{
    instance.install(service);
}

void FilePanelService::openFiles(QWidget* parent, const OpenRequest& request, FilesAnswer answer)
{
    open(parent, request, [answer = std::move(answer)](std::optional<QUrl> url) {
        answer(url ? QList<QUrl>{*url} : QList<QUrl>{});
    });
}

QUrl FilePanelService::withAllowedExtension(const QUrl& file, const QStringList& allowedTypes)
{
    if (allowedTypes.isEmpty() || !file.isLocalFile())
        return file;
    const QString path = file.toLocalFile();
    for (const QString& type : allowedTypes) {
        // Dot and case both count: with "txt" allowed, "notes.txt" stays, while "notes.TXT"
        // becomes "notes.TXT.txt".
        if (path.endsWith(QLatin1Char('.') + type))
            return file;
    }
    return QUrl::fromLocalFile(path + QLatin1Char('.') + allowedTypes.first());
}
