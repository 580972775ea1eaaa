#pragma once

#include "platform/library/MusicLibrary.h"
#include "platform/library/TrackDetailsLoader.h"

#include <QCache>
#include <QHash>

#include <optional>

struct M3uEntry;
struct MusicFolderScan;

// The music library of a folder: its audio files, found recursively, are the
// tracks; its .m3u and .m3u8 files are the playlists.
class FolderMusicLibrary final : public MusicLibrary
{
    Q_OBJECT

public:
    // How many bytes of artwork are kept at most, unless told otherwise;
    // pictures pushed out are read again when their track is asked for again.
    static constexpr qsizetype defaultArtworkCacheBytes = 64 * 1024 * 1024;

    // Lists the folder's tracks and reads its playlists, synchronously but
    // without opening a single audio file. Fails, with the reason, when the
    // folder is absent or cannot be read. A picture bigger than a quarter of
    // the artwork cache is not kept at all: the track shows none.
    static OpenResult open(const std::optional<QString>& folder,
                           qsizetype artworkCacheBytes = defaultArtworkCacheBytes);

    QList<MusicPlaylist> allPlaylists() const override;
    QList<MusicTrackId> allMediaItems() const override;
    std::optional<MusicTrack> track(const MusicTrackId& id) const override;
    void loadDetails(const QList<MusicTrackId>& ids) override;

private:
    struct Record
    {
        // The canonical path; nothing for an entry that is no local file.
        std::optional<QString> path;
        QString fileTitle;
        QString playlistTitle;
        std::optional<quint64> playlistDuration;
        bool detailsLoaded = false;
        QString tagTitle;
        quint64 tagDuration = 0;
        bool hasArtwork = false;
    };

    FolderMusicLibrary(const MusicFolderScan& scan, qsizetype artworkCacheBytes);
    void readPlaylist(const QString& path, const QString& name);
    MusicTrackId addEntry(const M3uEntry& entry, const QString& playlistFolder);
    bool needsReading(const MusicTrackId& id, const Record& record) const;
    void apply(const QList<LoadedTrackDetails>& details);

    QList<MusicTrackId> allItems_;
    QList<MusicPlaylist> playlists_;
    QHash<MusicTrackId, Record> records_;
    QCache<MusicTrackId, QByteArray> artwork_;
    TrackDetailsLoader loader_;
};
