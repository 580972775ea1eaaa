/*
 * Saves a URL as bookmark data in the settings and turns that data back into a URL whose access
 * has been started.
 */
#include "core/VelkFileUtilities.h"

#include "platform/BookmarkService.h"
#include "platform/KeyValueStore.h"

#include <cstdio>

namespace VelkFileUtilities {

namespace {
// Shared by making and resolving, so that both use the same options.
constexpr auto scopedBookmark = BookmarkService::Options::withSecurityScope;
}

void saveURLToDefaults(const QUrl& url, const QString& key)
{
    if (const auto data = BookmarkService::standard().makeBookmarkData(url, scopedBookmark))
        KeyValueStore::standard().setData(key, *data);
}

std::optional<QUrl> restoreURLFromDefaults(const QString& key)
{
    const std::optional<QByteArray> data = KeyValueStore::standard().data(key);
    if (!data)
        return std::nullopt;

    BookmarkService& service = BookmarkService::standard();
    QString error;
    const auto resolved = service.resolveBookmarkData(*data, scopedBookmark, &error);
    if (!resolved) {
        const QByteArray line = QStringLiteral("Failed to resolve bookmark: %1\n").arg(error).toUtf8();
        std::fputs(line.constData(), stdout);
        std::fflush(stdout);
        return std::nullopt;
    }
    // Comes before the refresh below, so the new bookmark is made while access is active.
    if (!service.startAccessing(resolved->url))
        return std::nullopt;
    // A stale bookmark still resolved, so it is replaced under the same key; if no new one can be
    // made, the old data stays.
    if (resolved->isStale)
        saveURLToDefaults(resolved->url, key);
    return resolved->url;
}

} // namespace VelkFileUtilities
