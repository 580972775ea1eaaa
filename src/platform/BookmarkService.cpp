#include "platform/BookmarkService.h"

#include "platform/LocalBookmarkService.h"

#include <atomic>

namespace {
std::atomic<BookmarkService*> installedService{nullptr};

// QDir::isAbsolutePath() also accepts Qt resource paths (":/..."), which are
// not files of the machine.
bool isRootedPath(const QString& path)
{
    return path.startsWith(QLatin1Char('/'));
}
} // namespace

BookmarkService& BookmarkService::standard()
{
    if (BookmarkService* service = installedService.load())
        return *service;
    static LocalBookmarkService localService;
    return localService;
}

void BookmarkService::setStandard(BookmarkService* service)
{
    installedService.store(service);
}

bool BookmarkService::isAbsoluteLocalFile(const QUrl& url)
{
    // A host would make the path a network share ("file://server/share").
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    return isRootedPath(path) && !path.contains(QChar(0));
}
