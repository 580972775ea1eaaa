#include "platform/library/FolderMusicLibrary.h"

#include "platform/library/M3uPlaylist.h"
#include "platform/library/MusicFolder.h"
#include "platform/library/MusicFolderScanner.h"
#include "platform/library/PlaylistEntryTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

QString withoutExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString fileNameOf(const QString& path)
{
    return path.section(u'/', -1);
}

} // namespace

MusicLibrary::OpenResult FolderMusicLibrary::open(const std::optional<QString>& folder, qsizetype artworkCacheBytes)
{
    if (std::optional<QString> reason = MusicFolder::unavailableReason(folder))
        return {nullptr, *reason};
    const MusicFolderScan scan = MusicFolderScanner::scan(*folder);
    return {std::unique_ptr<MusicLibrary>(new FolderMusicLibrary(scan, artworkCacheBytes)), QString()};
}

FolderMusicLibrary::FolderMusicLibrary(const MusicFolderScan& scan, qsizetype artworkCacheBytes)
    : artwork_(artworkCacheBytes)
{
    allItems_.reserve(scan.audioFiles.size());
    records_.reserve(scan.audioFiles.size());
    for (const ScannedFile& file : scan.audioFiles) {
        const MusicTrackId id(file.canonicalPath);
        Record record;
        record.path = file.canonicalPath;
        record.fileTitle = withoutExtension(fileNameOf(file.relativePath));
        records_.insert(id, std::move(record));
        allItems_.append(id);
    }
    for (const ScannedFile& file : scan.playlistFiles)
        readPlaylist(file.canonicalPath, withoutExtension(fileNameOf(file.relativePath)));

    connect(&loader_, &TrackDetailsLoader::loaded, this, &FolderMusicLibrary::apply);
}

void FolderMusicLibrary::readPlaylist(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    MusicPlaylist playlist{MusicPlaylistId(path), name, {}};
    const QString folder = QFileInfo(path).path();
    QSet<MusicTrackId> listed;
    for (const M3uEntry& entry : M3uPlaylist::parse(file.readAll())) {
        const MusicTrackId id = addEntry(entry, folder);
        if (!id.isNull() && !listed.contains(id)) {
            listed.insert(id);
            playlist.items.append(id);
        }
    }
    playlists_.append(std::move(playlist));
}

MusicTrackId FolderMusicLibrary::addEntry(const M3uEntry& entry, const QString& playlistFolder)
{
    const PlaylistEntryTarget target = PlaylistEntryTarget::resolve(entry.target, playlistFolder);
    std::optional<QString> path;
    QString key = target.isLocal() ? target.localPath : entry.target;
    if (target.isLocal()) {
        const QFileInfo info(target.localPath);
        if (info.exists()) {
            // A folder or another playlist (this one, say) is no track; nested
            // playlists are not opened, so a playlist naming itself ends here.
            if (!info.isFile() || MusicFolderScanner::isPlaylistFileName(info.fileName()))
                return {};
            const QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                return {};
            path = canonical;
            key = canonical;
        }
    }

    const MusicTrackId id(key);
    auto record = records_.find(id);
    if (record == records_.end()) {
        Record added;
        added.path = path;
        added.fileTitle = target.displayName;
        // Nothing to read for an entry without a file: what the playlist says
        // is all there is.
        added.detailsLoaded = !path;
        record = records_.insert(id, std::move(added));
    }
    if (record->playlistTitle.isEmpty())
        record->playlistTitle = entry.title;
    if (!record->playlistDuration)
        record->playlistDuration = entry.duration;
    return id;
}

QList<MusicPlaylist> FolderMusicLibrary::allPlaylists() const
{
    return playlists_;
}

QList<MusicTrackId> FolderMusicLibrary::allMediaItems() const
{
    return allItems_;
}

std::optional<MusicTrack> FolderMusicLibrary::track(const MusicTrackId& id) const
{
    const auto record = records_.constFind(id);
    if (record == records_.constEnd())
        return std::nullopt;

    MusicTrack track;
    track.id = id;
    if (record->path)
        track.location = QUrl::fromLocalFile(*record->path);
    track.detailsLoaded = record->detailsLoaded;
    track.title = !record->tagTitle.isEmpty()        ? record->tagTitle
                  : !record->playlistTitle.isEmpty() ? record->playlistTitle
                                                     : record->fileTitle;
    track.totalTime = record->tagDuration > 0 ? record->tagDuration : record->playlistDuration.value_or(0);
    if (const QByteArray* picture = artwork_.object(id))
        track.artwork = *picture;
    return track;
}

bool FolderMusicLibrary::needsReading(const MusicTrackId& id, const Record& record) const
{
    if (!record.path)
        return false;
    return !record.detailsLoaded || (record.hasArtwork && !artwork_.contains(id));
}

void FolderMusicLibrary::loadDetails(const QList<MusicTrackId>& ids)
{
    QList<TrackDetailsLoader::Job> jobs;
    for (const MusicTrackId& id : ids) {
        const auto record = records_.constFind(id);
        if (record != records_.constEnd() && needsReading(id, *record))
            jobs.append({id, *record->path});
    }
    if (!jobs.isEmpty())
        loader_.enqueue(jobs);
}

void FolderMusicLibrary::apply(const QList<LoadedTrackDetails>& details)
{
    QList<MusicTrackId> changed;
    changed.reserve(details.size());
    for (const LoadedTrackDetails& loaded : details) {
        const auto record = records_.find(loaded.id);
        if (record == records_.end())
            continue;
        record->detailsLoaded = true;
        record->tagTitle = loaded.tags.title;
        record->tagDuration = loaded.tags.totalTime;
        // A picture that would crowd out most others is not kept; the track
        // shows none rather than being read again and again.
        const qsizetype size = loaded.tags.artwork.size();
        record->hasArtwork = size > 0 && size <= artwork_.maxCost() / 4;
        if (record->hasArtwork)
            artwork_.insert(loaded.id, new QByteArray(loaded.tags.artwork), size);
        else
            artwork_.remove(loaded.id);
        changed.append(loaded.id);
    }
    if (!changed.isEmpty())
        emit tracksChanged(changed);
}
