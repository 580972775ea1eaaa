#pragma once

#include "core/VelkBookmark.h"
#include "core/VelkItem.h"

#include <QDateTime>
#include <QJsonValue>
#include <QUuid>

#include <memory>
#include <optional>

// One entry of a recent-file list: a file kept as a bookmark, with the time
// the entry was made. A file added again gets a new entry (new id, new time).
//
// JSON form: {"id": UUID text, "bookmark": the bookmark's JSON form,
// "lastAccessed": seconds since 1 January 2001}; all three are required.
class VelkRecentItem final : public VelkItem
{
public:
    static constexpr const char* typeName = "VelkRecentItem";

    // A new entry for the file: a new id, a bookmark of the file and the
    // present time. Nothing for a URL that is not a file of this machine,
    // which could never be read back.
    static std::optional<VelkRecentItem> make(const QUrl& fileURL);
    // Whether make() gives an entry for the URL.
    static bool canStandFor(const QUrl& fileURL);

    VelkRecentItem(const QUuid& id, std::shared_ptr<VelkBookmark> bookmark, const QDateTime& lastAccessed);

    QUuid id() const override { return id_; }
    // The file's name. Reading it (or fileURL()) starts access to the file,
    // so any file offered from a recent list can be read.
    QString displayTitle() const override;
    // "Last accessed " and the time in the user's locale's short date and
    // time formats.
    QString displayDescription() const override;
    QUrl fileURL() const override;

    const std::shared_ptr<VelkBookmark>& bookmark() const { return bookmark_; }
    void setBookmark(std::shared_ptr<VelkBookmark> bookmark);
    const QDateTime& lastAccessed() const { return lastAccessed_; }
    void setLastAccessed(const QDateTime& lastAccessed);

    QJsonValue toJson() const;
    static VelkRecentItem fromJson(const QJsonValue& json);

    // Same id, same file and same time.
    friend bool operator==(const VelkRecentItem& a, const VelkRecentItem& b);

private:
    QUuid id_;
    std::shared_ptr<VelkBookmark> bookmark_;
    QDateTime lastAccessed_;
};

size_t qHash(const VelkRecentItem& item, size_t seed = 0) noexcept;
