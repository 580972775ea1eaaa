#pragma once

#include "platform/library/MusicLibraryId.h"

#include <QList>
#include <QString>

// A playlist of the music library: a named, ordered list of tracks.
struct MusicPlaylist
{
    MusicPlaylistId id;
    // The playlist file's name without its extension.
    QString name;
    // In the playlist's order; a track listed twice appears once, at its first
    // place, because a track is one row wherever it is shown.
    QList<MusicTrackId> items;

    friend bool operator==(const MusicPlaylist& a, const MusicPlaylist& b) { return a.id == b.id; }
};
