/*
 * Gives access to the shared bookmark service, held in one StandardInstance, and decides which
 * URLs and paths a bookmark may stand for.
 */
#include "platform/BookmarkService.h"

#include "platform/LocalBookmarkService.h"
#include "platform/StandardInstance.h"

namespace {
StandardInstance<BookmarkService, LocalBookmarkService> standardBookmarks;
} // namespace

BookmarkService& BookmarkService::standard()
{
    return standardBookmarks.get();
}

void BookmarkService::setStandard(BookmarkService* service)
{
    standardBookmarks.install(service);
}

bool BookmarkService::isRootedPath(const QString& path)
{
    return path.startsWith(QLatin1Char('/'));
}

bool BookmarkService::isAbsoluteLocalFile(const QUrl& url)
{
    // A host would make the path a network share ("file://server/share").
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    // QString can hold a null character, but system calls end a path there and would reach a
    // different file.
    return isRootedPath(path) && !path.contains(QChar(0));
}
