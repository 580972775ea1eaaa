#pragma once

#include "platform/library/MusicLibrary.h"
#include "platform/library/TrackDetailsLoader.h"

#include <QCache>
#include <QHash>

#include <memory>
#include <optional>

class MusicFolderLoader;
struct MusicFolderBatch;
struct ScannedPlaylistEntry;

// The music library of a folder: its audio files, found recursively, are the
// tracks; its .m3u and .m3u8 files are the playlists. Both lists are in the
// order of the files' paths within the folder, ignoring case.
class FolderMusicLibrary final : public MusicLibrary
{
    Q_OBJECT

public:
    // How many bytes of artwork are kept at most, unless told otherwise;
    // pictures pushed out are read again when their track is asked for again.
    static constexpr qsizetype defaultArtworkCacheBytes = 64 * 1024 * 1024;

    // Returns an empty library at once and fills it as the folder is walked
    // off the main thread, without opening a single audio file. A folder that
    // is absent or cannot be read makes it fail with the reason. A picture
    // bigger than a quarter of the artwork cache is not kept at all: the track
    // shows none.
    static OpenResult open(const std::optional<QString>& folder,
                           qsizetype artworkCacheBytes = defaultArtworkCacheBytes);
    ~FolderMusicLibrary() override;

    QList<MusicPlaylist> allPlaylists() const override;
    QList<MusicTrackId> allMediaItems() const override;
    std::optional<MusicTrack> track(const MusicTrackId& id) const override;
    void loadDetails(const QList<MusicTrackId>& ids) override;
    bool isLoading() const override;
    bool isComplete() const override;
    void stopLoading() override;

private:
    struct Record
    {
        // The canonical path; nothing for an entry that is no local file.
        std::optional<QString> path;
        QString fileTitle;
        QString playlistTitle;
        std::optional<quint64> playlistDuration;
        // Among allMediaItems(), not only named by a playlist.
        bool inFolder = false;
        bool detailsLoaded = false;
        QString tagTitle;
        quint64 tagDuration = 0;
        bool hasArtwork = false;
    };
    enum class Loading { underWay, complete, cutShort };

    FolderMusicLibrary(const std::optional<QString>& folder, qsizetype artworkCacheBytes);
    void add(MusicFolderBatch batch);
    void end(const std::optional<QString>& failure);
    MusicTrackId addEntry(const ScannedPlaylistEntry& entry);
    bool needsReading(const MusicTrackId& id, const Record& record) const;
    void apply(const QList<LoadedTrackDetails>& details);

    QList<MusicTrackId> allItems_;
    QList<MusicPlaylist> playlists_;
    // The relative paths both lists are ordered by, needed only while more
    // may arrive.
    QList<QString> itemOrder_;
    QList<QString> playlistOrder_;
    QHash<MusicTrackId, Record> records_;
    QCache<MusicTrackId, QByteArray> artwork_;
    TrackDetailsLoader details_;
    Loading loading_ = Loading::underWay;
    // Last: it goes first, so nothing is delivered to a library half gone.
    std::unique_ptr<MusicFolderLoader> folderLoader_;
};
