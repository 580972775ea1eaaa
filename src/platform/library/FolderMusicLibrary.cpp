/*
 * Builds a music library from a folder while a loader hands over its finds in batches, and reads
 * tags and artwork for tracks on request. add merges a batch into the records, keyed by track id,
 * and into the ordered lists, then signals the insertions; end or stopLoading closes that phase.
 * loadDetails queues the tracks that need reading and apply stores the results. track puts its
 * answer together from the record and the artwork cache, so a picture the cache has dropped is
 * missing until it is read again.
 */
#include "platform/library/FolderMusicLibrary.h"

#include "platform/library/MusicFolderLoader.h"
#include "platform/library/OrderedInsertion.h"

// The error text is empty in every case: trouble with the folder is told later, through end and
// the failed signal.
MusicLibrary::OpenResult FolderMusicLibrary::open(const std::optional<QString>& folder, qsizetype artworkCacheBytes)
{
    return {std::unique_ptr<MusicLibrary>(new FolderMusicLibrary(folder, artworkCacheBytes)), QString()};
}

FolderMusicLibrary::FolderMusicLibrary(const std::optional<QString>& folder, qsizetype artworkCacheBytes)
    : artwork_(artworkCacheBytes)
{
    connect(&details_, &TrackDetailsLoader::loaded, this, &FolderMusicLibrary::apply);
    folderLoader_ = std::make_unique<MusicFolderLoader>(
        folder, this, [this](MusicFolderBatch batch) { add(std::move(batch)); },
        [this](const std::optional<QString>& failure) { end(failure); });
}

FolderMusicLibrary::~FolderMusicLibrary() = default;

void FolderMusicLibrary::add(MusicFolderBatch batch)
{
    QList<OrderedEntry<MusicTrackId>> newItems;
    newItems.reserve(batch.audioFiles.size());
    QList<MusicTrackId> renamed;
    for (ScannedFile& file : batch.audioFiles) {
        const MusicTrackId id(file.canonicalPath);
        auto record = records_.find(id);
        // A new id gets a record. One already listed from the folder is a repeat, as when two
        // paths lead to one canonical file, and is skipped. One known only from a playlist joins
        // the list now, and counts as renamed if its title differs.
        if (record == records_.end()) {
            record = records_.insert(id, Record());
            record->path = file.canonicalPath;
        } else if (record->inFolder) {
            continue;
        } else if (record->fileTitle != file.nameWithoutExtension()) {
            // A playlist named it first, by another route.
            renamed.append(id);
        }
        record->fileTitle = file.nameWithoutExtension();
        record->inFolder = true;
        newItems.append({std::move(file.relativePath), id});
    }

    // Playlists come after the batch's audio files, so an entry that names one of those files
    // finds its record already there.
    QList<OrderedEntry<MusicPlaylist>> newPlaylists;
    newPlaylists.reserve(batch.playlists.size());
    for (ScannedPlaylist& scanned : batch.playlists) {
        MusicPlaylist playlist{MusicPlaylistId(scanned.file.canonicalPath), scanned.name, {}};
        playlist.items.reserve(scanned.entries.size());
        for (const ScannedPlaylistEntry& entry : std::as_const(scanned.entries))
            playlist.items.append(addEntry(entry));
        newPlaylists.append({std::move(scanned.file.relativePath), std::move(playlist)});
    }

    // The signals wait until the records cover the whole batch, so a listener can call track for
    // the ids it is given.
    if (!newItems.isEmpty())
        emit mediaItemsInserted(insertInOrder(allItems_, itemOrder_, std::move(newItems)));
    if (!newPlaylists.isEmpty())
        emit playlistsInserted(insertInOrder(playlists_, playlistOrder_, std::move(newPlaylists)));
    if (!renamed.isEmpty())
        emit tracksChanged(renamed);
}

MusicTrackId FolderMusicLibrary::addEntry(const ScannedPlaylistEntry& entry)
{
    const MusicTrackId id(entry.key);
    auto record = records_.find(id);
    if (record == records_.end()) {
        Record added;
        added.path = entry.path;
        added.fileTitle = entry.displayName;
        // Nothing to read for an entry without a file: what the playlist says
        // is all there is.
        added.detailsLoaded = !entry.path;
        record = records_.insert(id, std::move(added));
    }
    // The first playlist to give a title or a duration keeps it; later ones fill in only what is
    // still missing.
    if (record->playlistTitle.isEmpty())
        record->playlistTitle = entry.title;
    if (!record->playlistDuration)
        record->playlistDuration = entry.duration;
    return id;
}

void FolderMusicLibrary::end(const std::optional<QString>& failure)
{
    // Set before the signals, so that a listener asking isLoading gets false. A failed load counts
    // as complete too.
    loading_ = Loading::complete;
    itemOrder_ = {};
    playlistOrder_ = {};
    if (failure)
        emit failed(*failure);
    emit loadingEnded();
}

bool FolderMusicLibrary::isLoading() const
{
    return loading_ == Loading::underWay;
}

bool FolderMusicLibrary::isComplete() const
{
    return loading_ == Loading::complete;
}

void FolderMusicLibrary::stopLoading()
{
    if (loading_ != Loading::underWay)
        return;
    folderLoader_->stop();
    // After this both isLoading and isComplete are false, which tells a load cut short from one
    // that ended.
    loading_ = Loading::cutShort;
    itemOrder_ = {};
    playlistOrder_ = {};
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
    // A tag duration of 0 counts as unknown: with a playlist duration of 215 the track gets 215,
    // and with neither it gets 0.
    track.totalTime = record->tagDuration > 0 ? record->tagDuration : record->playlistDuration.value_or(0);
    if (const QByteArray* picture = artwork_.object(id))
        track.artwork = *picture;
    return track;
}

bool FolderMusicLibrary::needsReading(const MusicTrackId& id, const Record& record) const
{
    if (!record.path)
        return false;
    // A track already read is read again when it has a picture that the cache has since dropped.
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
        details_.enqueue(jobs);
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
        // With a cache of 40000000 bytes, a picture of 10000000 is kept and one of 12000000 is
        // not; hasArtwork then stays false, so needsReading does not ask for it again.
        record->hasArtwork = size > 0 && size <= artwork_.maxCost() / 4;
        // The cache owns the new array and counts its bytes as the cost, so an insertion may push
        // out other tracks' pictures. Their hasArtwork stays set, which is how needsReading
        // notices the loss.
        if (record->hasArtwork)
            artwork_.insert(loaded.id, new QByteArray(loaded.tags.artwork), size);
        else
            artwork_.remove(loaded.id);
        changed.append(loaded.id);
    }
    if (!changed.isEmpty())
        emit tracksChanged(changed);
}
