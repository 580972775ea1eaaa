#pragma once

#include "platform/BookmarkService.h"

// Bookmarks on a system without sandbox grants: the data is a tagged copy of the
// absolute path, every local file may be accessed, and nothing is ever stale.
class LocalBookmarkService final : public BookmarkService
{
public:
    std::optional<QByteArray> makeBookmarkData(const QUrl& url, Options options, QString* error = nullptr) override;
    std::optional<Resolved> resolveBookmarkData(const QByteArray& data, Options options, QString* error = nullptr) override;
    bool startAccessing(const QUrl& url) override;
    void stopAccessing(const QUrl& url) override;
};
