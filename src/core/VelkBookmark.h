#pragma once

#include "core/JsonCoding.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonValue>
#include <QUrl>

#include <memory>

// A file or folder the user picked, with the bookmark data that leads back to
// it and carries the access grant across launches. Shared by reference: hold it
// by std::shared_ptr. Two bookmarks of the same URL are equal, whatever their
// data and access state.
//
// JSON form: {"bookmarkData": Base64 text (empty for no data), "url": absolute URL text}.
class VelkBookmark
{
public:
    static constexpr const char* typeName = "VelkBookmark";

    // Never fails: when no bookmark can be made of the URL the data is empty.
    explicit VelkBookmark(const QUrl& url);
    virtual ~VelkBookmark() = default;

    VelkBookmark(const VelkBookmark&) = delete;
    VelkBookmark& operator=(const VelkBookmark&) = delete;

    // The bookmark the data leads to, with or without its grant; stale data
    // resolved with its grant is made anew. Nothing when it leads nowhere.
    static std::shared_ptr<VelkBookmark> fromBookmarkData(const QByteArray& data);

    // Reads the JSON form. Data that no longer resolves falls back to the
    // stored "url", which must be a local file; otherwise throws
    // JsonDecodingError ("Failed to resolve bookmark").
    static std::shared_ptr<VelkBookmark> fromJson(const QJsonValue& json);
    virtual QJsonValue toJson() const;

    const QUrl& url() const { return url_; }

    virtual QByteArray bookmarkData() const;
    virtual void setBookmarkData(const QByteArray& data);

    // Whether this bookmark started access to its URL and has not stopped it.
    virtual bool isAccessing() const;

    // Starts access unless already started; answers whether access is held.
    // A refusal leaves the bookmark not accessing, so a later call asks again.
    virtual bool startAccess();
    // Stops access this bookmark started; does nothing otherwise.
    virtual void stopAccess();

    bool operator==(const VelkBookmark& other) const { return url_ == other.url_; }

protected:
    VelkBookmark(const QUrl& url, const QByteArray& data);

    virtual void setAccessing(bool accessing);

private:
    QUrl url_;
    QByteArray bookmarkData_;
    bool isAccessing_ = false;
};

inline size_t qHash(const VelkBookmark& bookmark, size_t seed = 0) noexcept
{
    return qHash(bookmark.url(), seed);
}

template <>
struct JsonCoding<std::shared_ptr<VelkBookmark>>
{
    static QJsonValue encode(const std::shared_ptr<VelkBookmark>& bookmark)
    {
        return bookmark ? bookmark->toJson() : QJsonValue(QJsonValue::Null);
    }
    static std::shared_ptr<VelkBookmark> decode(const QJsonValue& json) { return VelkBookmark::fromJson(json); }
    static QString typeName() { return QString::fromLatin1(VelkBookmark::typeName); }
};
