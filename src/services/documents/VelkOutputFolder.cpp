#include "services/documents/VelkOutputFolder.h"

#include "core/VelkBookmark.h"
#include "core/VelkFileUtilities.h"
#include "platform/BookmarkService.h"
#include "platform/KeyValueStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A restored URL is a folder only when it names a folder that exists now. A
// path is all a bookmark holds on this system, so without this a folder
// deleted since it was picked would be restored and silently made again at
// the next export.
bool isExistingFolder(const QUrl& url)
{
    return BookmarkService::isAbsoluteLocalFile(url) && QFileInfo(url.toLocalFile()).isDir();
}

// The stored value in the bookmark's JSON form.
std::optional<QUrl> folderFromJson(const QByteArray& stored)
{
    std::shared_ptr<VelkBookmark> bookmark;
    try {
        bookmark = VelkBookmark::fromJson(Json::fromText(stored));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!bookmark || !isExistingFolder(bookmark->url()) || !bookmark->startAccess())
        return std::nullopt;
    return bookmark->url();
}

// The stored value as plain bookmark data, as older versions kept it.
std::optional<QUrl> folderFromBookmarkData(const QByteArray& stored)
{
    BookmarkService& service = BookmarkService::standard();
    const auto resolved = service.resolveBookmarkData(stored, BookmarkService::Options::withSecurityScope);
    if (!resolved || !isExistingFolder(resolved->url) || !service.startAccessing(resolved->url))
        return std::nullopt;
    return resolved->url;
}

} // namespace

VelkOutputFolder::VelkOutputFolder(const QString& storageKey, const std::optional<QString>& legacyKey, QObject* parent)
    : QObject(parent)
    , storageKey_(storageKey)
    , legacyKey_(legacyKey)
{
    restore();
}

void VelkOutputFolder::setUrl(const std::optional<QUrl>& url)
{
    const bool changed = url != url_;
    url_ = url;
    if (changed)
        persist();
    emit urlChanged();
}

void VelkOutputFolder::persist()
{
    if (!url_)
        return;
    const VelkBookmark bookmark(*url_);
    QByteArray bytes;
    try {
        bytes = Json::toText(bookmark.toJson());
    } catch (const std::exception&) {
        return;
    }
    KeyValueStore::standard().setData(storageKey_, bytes);
}

void VelkOutputFolder::restore()
{
    QStringList keys{storageKey_};
    if (legacyKey_)
        keys.append(*legacyKey_);
    for (const QString& key : keys) {
        const std::optional<QByteArray> stored = KeyValueStore::standard().data(key);
        if (!stored)
            continue;
        std::optional<QUrl> folder = folderFromJson(*stored);
        if (!folder)
            folder = folderFromBookmarkData(*stored);
        if (folder) {
            setUrl(folder);
            return;
        }
    }
}

bool VelkOutputFolder::isValid() const
{
    // Only a folder of this machine is made: never one relative to the
    // working folder.
    if (!url_ || !BookmarkService::isAbsoluteLocalFile(*url_))
        return false;
    const QString path = url_->toLocalFile();
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(path); // a failure shows in the answer below
    return QFileInfo::exists(path);
}

std::optional<QUrl> VelkOutputFolder::uniqueURL(const QString& fileName, const QString& ext) const
{
    if (!url_)
        return std::nullopt;
    return VelkFileUtilities::uniqueFileURL(*url_, fileName, ext);
}
