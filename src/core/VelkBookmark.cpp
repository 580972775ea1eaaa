/*
 * Ties a URL to its bookmark data and tracks whether access to it has been started. Making and
 * resolving data, and starting and stopping access, all go through the standard BookmarkService.
 * The two factories first try to resolve data with its grant and differ in what follows: raw data
 * is retried without the grant, while JSON falls back to its stored URL.
 */
#include "core/VelkBookmark.h"

#include "platform/BookmarkService.h"

#include <QJsonObject>

namespace {

constexpr auto withSecurityScope = BookmarkService::Options::withSecurityScope;

const QString bookmarkDataKey = QStringLiteral("bookmarkData");
const QString urlKey = QStringLiteral("url");

// The stored "url" when it is readable and names a local file. A network or
// other protocol address read back from a settings file or a project file must
// never reach the tools as if the user had picked it.
std::optional<QUrl> storedFileUrl(const QJsonObject& object)
{
    if (!object.contains(urlKey))
        return std::nullopt;
    // An unreadable address counts as none, so fromJson() reports the bookmark failure and not
    // this decoding error.
    try {
        const QUrl url = Json::requireUrl(object, urlKey);
        if (BookmarkService::isAbsoluteLocalFile(url))
            return url;
    } catch (const JsonDecodingError&) {
    }
    return std::nullopt;
}

} // namespace

VelkBookmark::VelkBookmark(const QUrl& url)
    : url_(url)
    , bookmarkData_(BookmarkService::standard().makeBookmarkData(url, withSecurityScope).value_or(QByteArray()))
{
}

VelkBookmark::VelkBookmark(const QUrl& url, const QByteArray& data)
    : url_(url)
    , bookmarkData_(data)
{
}

std::shared_ptr<VelkBookmark> VelkBookmark::fromBookmarkData(const QByteArray& data)
{
    BookmarkService& service = BookmarkService::standard();
    if (const auto resolved = service.resolveBookmarkData(data, withSecurityScope)) {
        QByteArray current = data;
        if (resolved->isStale) {
            // A failed refresh keeps the old data, which still resolves today.
            if (const auto fresh = service.makeBookmarkData(resolved->url, withSecurityScope))
                current = *fresh;
        }
        // The constructor taking data is protected, so std::make_shared could not reach it.
        return std::shared_ptr<VelkBookmark>(new VelkBookmark(resolved->url, current));
    }
    // Second try without the grant, for data that resolves only as a plain bookmark; the data is
    // kept unchanged.
    if (const auto resolved = service.resolveBookmarkData(data, BookmarkService::Options::none))
        return std::shared_ptr<VelkBookmark>(new VelkBookmark(resolved->url, data));
    return nullptr;
}

std::shared_ptr<VelkBookmark> VelkBookmark::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    const QByteArray data = Json::requireBase64(object, bookmarkDataKey);

    // Stale data is kept as read here: only fromBookmarkData() refreshes.
    if (const auto resolved = BookmarkService::standard().resolveBookmarkData(data, withSecurityScope))
        return std::shared_ptr<VelkBookmark>(new VelkBookmark(resolved->url, data));
    // The unresolved data stays with the bookmark, so writing it back with toJson() does not lose
    // it.
    if (const std::optional<QUrl> url = storedFileUrl(object))
        return std::shared_ptr<VelkBookmark>(new VelkBookmark(*url, data));
    throw JsonDecodingError::dataCorrupted(bookmarkDataKey, QStringLiteral("Failed to resolve bookmark"));
}

QJsonValue VelkBookmark::toJson() const
{
    QJsonObject object;
    // Read through the virtual getter, so a subclass that overrides it decides what is written.
    object.insert(bookmarkDataKey, Json::base64(bookmarkData()));
    object.insert(urlKey, Json::url(url_));
    return object;
}

QByteArray VelkBookmark::bookmarkData() const
{
    return bookmarkData_;
}

void VelkBookmark::setBookmarkData(const QByteArray& data)
{
    bookmarkData_ = data;
}

bool VelkBookmark::isAccessing() const
{
    return isAccessing_;
}

void VelkBookmark::setAccessing(bool accessing)
{
    isAccessing_ = accessing;
}

bool VelkBookmark::startAccess()
{
    // Repeated calls reach the service only once, so a single stopAccess() balances them.
    if (isAccessing())
        return true;
    const bool granted = BookmarkService::standard().startAccessing(url_);
    setAccessing(granted);
    return granted;
}

void VelkBookmark::stopAccess()
{
    // Without this check the service could be told to stop an access that this bookmark never
    // started.
    if (!isAccessing())
        return;
    BookmarkService::standard().stopAccessing(url_);
    setAccessing(false);
}
