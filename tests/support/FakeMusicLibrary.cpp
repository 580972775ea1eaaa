#include "support/FakeMusicLibrary.h"

void FakeMusicLibrary::addTrack(const MusicTrack& track)
{
    tracks_.insert(track.id, track);
    if (!inAllItems_.contains(track.id)) {
        inAllItems_.insert(track.id);
        allItems_.append(track.id);
    }
}

void FakeMusicLibrary::addPlaylist(const MusicPlaylist& playlist, const QList<MusicTrack>& tracksOnlyHere)
{
    for (const MusicTrack& track : tracksOnlyHere)
        tracks_.insert(track.id, track);
    playlists_.append(playlist);
}

void FakeMusicLibrary::deliverDetails(const MusicTrack& track)
{
    tracks_.insert(track.id, track);
    emit tracksChanged({track.id});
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
