/*
 * Keeps track details in one table by id, while the whole library and its order are a separate
 * list of ids. A track can therefore be known without being listed, and new details never move it.
 * The changes made during a simulated reading update the stored state first and then emit their
 * signal, so a slot that asks back sees the new state.
 */
#include "support/FakeMusicLibrary.h"

void FakeMusicLibrary::addTrack(const MusicTrack& track)
{
    tracks_.insert(track.id, track);
    // Adding an id again replaces its details above but keeps its one place in the list.
    if (!inAllItems_.contains(track.id)) {
        inAllItems_.insert(track.id);
        allItems_.append(track.id);
    }
}

void FakeMusicLibrary::addPlaylist(const MusicPlaylist& playlist, const QList<MusicTrack>& tracksOnlyHere)
{
    // These go into the table only, so track() finds them while allMediaItems() leaves them out.
    for (const MusicTrack& track : tracksOnlyHere)
        tracks_.insert(track.id, track);
    playlists_.append(playlist);
}

void FakeMusicLibrary::deliverDetails(const MusicTrack& track)
{
    tracks_.insert(track.id, track);
    emit tracksChanged({track.id});
}

void FakeMusicLibrary::beginLoading()
{
    loading_ = true;
    complete_ = false;
}

void FakeMusicLibrary::insertTracks(qsizetype at, const QList<MusicTrack>& tracks)
{
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        tracks_.insert(tracks[i].id, tracks[i]);
        inAllItems_.insert(tracks[i].id);
        // Adding i keeps the given order: two tracks put in at 2 land at 2 and 3, announced as the
        // range {2, 2}, a start and a count.
        allItems_.insert(at + i, tracks[i].id);
    }
    emit mediaItemsInserted({{at, tracks.size()}});
}

void FakeMusicLibrary::insertPlaylist(qsizetype at, const MusicPlaylist& playlist)
{
    playlists_.insert(at, playlist);
    emit playlistsInserted({{at, 1}});
}

void FakeMusicLibrary::endLoading(const std::optional<QString>& failure)
{
    // Both flags change before either signal, so slots of failed() already see the reading as
    // over. A failed reading counts as complete too.
    loading_ = false;
    complete_ = true;
    if (failure)
        emit failed(*failure);
    emit loadingEnded();
}

bool FakeMusicLibrary::isLoading() const
{
    return loading_;
}

bool FakeMusicLibrary::isComplete() const
{
    return complete_;
}

void FakeMusicLibrary::stopLoading()
{
    if (!loading_)
        return;
    // Unlike endLoading(), this emits nothing and leaves complete_ false, so a stopped reading
    // stays incomplete.
    loading_ = false;
    ++stops;
}

QList<MusicPlaylist> FakeMusicLibrary::allPlaylists() const
{
    return playlists_;
}

QList<MusicTrackId> FakeMusicLibrary::allMediaItems() const
{
    return allItems_;
}

std::optional<MusicTrack> FakeMusicLibrary::track(const MusicTrackId& id) const
{
    const auto found = tracks_.constFind(id);
    if (found == tracks_.constEnd())
        return std::nullopt;
    return *found;
}

void FakeMusicLibrary::loadDetails(const QList<MusicTrackId>& ids)
{
    detailRequests.append(ids);
}

MusicTrack FakeMusicLibrary::makeTrack(const QString& path, const QString& title, quint64 totalTime)
{
    MusicTrack track;
    track.id = MusicTrackId(path);
    track.title = title;
    track.totalTime = totalTime;
    track.location = QUrl::fromLocalFile(path);
    track.detailsLoaded = true;
    return track;
}

void FakeMusicLibrary::installOpener(std::function<std::unique_ptr<MusicLibrary>()> factory)
{
    // The opener owns the factory and runs it anew each time it is called; the error text stays
    // empty.
    MusicLibrary::setOpener([factory = std::move(factory)] { return MusicLibrary::OpenResult{factory(), QString()}; });
}

void FakeMusicLibrary::installFailingOpener(const QString& errorDescription)
{
    MusicLibrary::setOpener([errorDescription] { return MusicLibrary::OpenResult{nullptr, errorDescription}; });
}

void FakeMusicLibrary::uninstall()
{
    MusicLibrary::setOpener({});
}
