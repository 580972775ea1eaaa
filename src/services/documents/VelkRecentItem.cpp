/*
 * Makes recent-file entries, words them for display and carries them to and from JSON. A new entry
 * comes from make(), which gives it a fresh id and the present time; a stored one comes from
 * fromJson(), which keeps both as read. The title goes through fileURL(), which starts access to
 * the file, while comparison and hashing read the bookmark's URL directly.
 */
#include "services/documents/VelkRecentItem.h"

#include "core/UuidText.h"
#include "core/VelkError.h"
#include "platform/BookmarkService.h"

#include <QJsonObject>
#include <QLocale>

namespace {
const QString idKey = QStringLiteral("id");
const QString bookmarkKey = QStringLiteral("bookmark");
const QString lastAccessedKey = QStringLiteral("lastAccessed");

// A null bookmark counts as an empty URL, so equality and hashing need no null check of their own.
QUrl urlOf(const std::shared_ptr<VelkBookmark>& bookmark)
{
    return bookmark ? bookmark->url() : QUrl();
}
} // namespace

bool VelkRecentItem::canStandFor(const QUrl& fileURL)
{
    return BookmarkService::isAbsoluteLocalFile(fileURL);
}

std::optional<VelkRecentItem> VelkRecentItem::make(const QUrl& fileURL)
{
    if (!canStandFor(fileURL))
        return std::nullopt;
    // The time is kept in UTC and turned into local time for display.
    return VelkRecentItem(QUuid::createUuid(), std::make_shared<VelkBookmark>(fileURL), QDateTime::currentDateTimeUtc());
}

VelkRecentItem::VelkRecentItem(const QUuid& id, std::shared_ptr<VelkBookmark> bookmark, const QDateTime& lastAccessed)
    : id_(id)
    , bookmark_(std::move(bookmark))
    , lastAccessed_(lastAccessed)
{
}

QString VelkRecentItem::displayTitle() const
{
    return lastPathComponent(fileURL());
}

QString VelkRecentItem::displayDescription() const
{
    return QStringLiteral("Last accessed ") + QLocale().toString(lastAccessed_.toLocalTime(), QLocale::ShortFormat);
}

QUrl VelkRecentItem::fileURL() const
{
    if (!bookmark_)
        return QUrl();
    // Access is asked for on each call, before the URL is handed out, so a caller can read the
    // file at once.
    bookmark_->startAccess();
    return bookmark_->url();
}

void VelkRecentItem::setBookmark(std::shared_ptr<VelkBookmark> bookmark)
{
    bookmark_ = std::move(bookmark);
}

void VelkRecentItem::setLastAccessed(const QDateTime& lastAccessed)
{
    lastAccessed_ = lastAccessed;
}

QJsonValue VelkRecentItem::toJson() const
{
    QJsonObject object;
    object.insert(idKey, UuidText::toText(id_));
    object.insert(bookmarkKey, JsonCoding<std::shared_ptr<VelkBookmark>>::encode(bookmark_));
    object.insert(lastAccessedKey, Json::date(lastAccessed_));
    return object;
}

VelkRecentItem VelkRecentItem::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    const QUuid id = UuidText::fromText(Json::requireString(object, idKey), idKey);
    std::shared_ptr<VelkBookmark> bookmark = VelkBookmark::fromJson(Json::require(object, bookmarkKey));
    const QDateTime lastAccessed = Json::requireDate(object, lastAccessedKey);
    return VelkRecentItem(id, std::move(bookmark), lastAccessed);
}

bool operator==(const VelkRecentItem& a, const VelkRecentItem& b)
{
    // Compares URLs, not pointers: two separate bookmark objects with one URL count as the same
    // file.
    return a.id_ == b.id_ && urlOf(a.bookmark_) == urlOf(b.bookmark_) && a.lastAccessed_ == b.lastAccessed_;
}

size_t qHash(const VelkRecentItem& item, size_t seed) noexcept
{
    // Must take in no field that operator== leaves out, or equal entries would hash apart.
    return qHashMulti(seed, item.id(), urlOf(item.bookmark()), item.lastAccessed());
}
