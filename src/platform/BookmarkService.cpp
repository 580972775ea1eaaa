#include "platform/BookmarkService.h"

#include "platform/LocalBookmarkService.h"
#include "platform/StandardInstance.h"

namespace {
StandardInstance<BookmarkService, LocalBookmarkService> standardInstance;

// QDir::isAbsolutePath() also accepts Qt resource paths (":/..."), which are
// not files of the machine.
bool isRootedPath(const QString& path)
{
    return path.startsWith(QLatin1Char('/'));
}
} // namespace

BookmarkService& BookmarkService::standard()
{
    return standardInstance.get();
}

void BookmarkService::setStandard(BookmarkService* service)
{
    standardInstance.install(service);
}

bool BookmarkService::isAbsoluteLocalFile(const QUrl& url)
{
    // A host would make the path a network share ("file://server/share").
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    return isRootedPath(path) && !path.contains(QChar(0));
}
