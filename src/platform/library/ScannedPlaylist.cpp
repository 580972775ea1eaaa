/*
 * Turns a playlist file into entries whose targets have been looked up on the disk. read() parses
 * the file, passes its entries one by one to resolved() with the playlist's folder as the base,
 * and keeps the first entry for each key. A stop request discards the partial result.
 */
#include "platform/library/ScannedPlaylist.h"

#include "platform/library/M3uPlaylist.h"
#include "platform/library/PlaylistEntryTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Where the entry leads; nothing for an entry that is no track.
std::optional<ScannedPlaylistEntry> resolved(const M3uEntry& entry, const QString& playlistFolder)
{
    const PlaylistEntryTarget target = PlaylistEntryTarget::resolve(entry.target, playlistFolder);
    // Starts as if no file exists: path stays unset until the lookup below succeeds.
    ScannedPlaylistEntry scanned{target.isLocal() ? target.localPath : entry.target, std::nullopt,
                                 target.displayName, entry.title, entry.duration};
    if (target.isLocal()) {
        const QFileInfo info(target.localPath);
        if (info.exists()) {
            if (!info.isFile() || MusicFolderScanner::isPlaylistFileName(info.fileName()))
                return std::nullopt;
            const QString canonical = info.canonicalFilePath();
            // The canonical path is empty when the file has vanished since the exists() check; the
            // entry is then dropped.
            if (canonical.isEmpty())
                return std::nullopt;
            scanned.path = canonical;
            scanned.key = canonical;
        }
    }
    return scanned;
}

} // namespace

std::optional<ScannedPlaylist> ScannedPlaylist::read(const ScannedFile& file, const std::atomic<bool>& stop)
{
    QFile opened(file.canonicalPath);
    if (!opened.open(QIODevice::ReadOnly))
        return std::nullopt;
    ScannedPlaylist playlist{file, file.nameWithoutExtension(), {}};
    const QString folder = QFileInfo(file.canonicalPath).path();
    QSet<QString> listed;
    for (const M3uEntry& entry : M3uPlaylist::parse(opened.readAll())) {
        if (stop.load(std::memory_order_relaxed))
            return std::nullopt;
        std::optional<ScannedPlaylistEntry> scanned = resolved(entry, folder);
        // Keys of existing files are canonical, so in a folder Music the entries a.mp3 and
        // ../Music/a.mp3 count as one.
        if (scanned && !listed.contains(scanned->key)) {
            listed.insert(scanned->key);
            playlist.entries.append(std::move(*scanned));
        }
    }
    return playlist;
}
