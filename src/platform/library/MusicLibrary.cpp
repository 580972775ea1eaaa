/*
 * Opens the library through a replaceable function kept behind a mutex, with the music folder as
 * the fallback, and answers lookups of several tracks by calling the virtual single-track lookup
 * for each.
 */
#include "platform/library/MusicLibrary.h"

#include "platform/library/FolderMusicLibrary.h"
#include "platform/library/MusicFolder.h"

#include <mutex>

namespace {
std::mutex openerMutex;
MusicLibrary::Opener installedOpener;
} // namespace

QList<MusicTrack> MusicLibrary::tracks(const QList<MusicTrackId>& ids) const
{
    QList<MusicTrack> result;
    result.reserve(ids.size());
    for (const MusicTrackId& id : ids) {
        if (std::optional<MusicTrack> known = track(id))
            result.append(std::move(*known));
    }
    return result;
}

MusicLibrary::OpenResult MusicLibrary::open()
{
    Opener opener;
    {
        // The lock covers only the copy, so the opener runs unlocked and may itself call
        // setOpener() without a deadlock.
        std::lock_guard lock(openerMutex);
        opener = installedOpener;
    }
    if (opener)
        return opener();
    return FolderMusicLibrary::open(MusicFolder::location());
}

void MusicLibrary::setOpener(Opener opener)
{
    std::lock_guard lock(openerMutex);
    installedOpener = std::move(opener);
}
