#pragma once

#include "platform/library/MusicFolderScanner.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

// One entry of a playlist, with where it leads looked up on the disk.
struct ScannedPlaylistEntry
{
    // What identifies its track: the canonical path of the file it names when
    // that exists, else the path it names, else its text (a stream, say).
    QString key;
    // The canonical path of the file; nothing when the entry names no
    // existing file on this machine.
    std::optional<QString> path;
    // What to call it when nothing better is known.
    QString displayName;
    // What its #EXTINF line says, if anything.
    QString title;
    std::optional<quint64> duration;
};

// A playlist file of the music folder, read where the folder is walked so that
// the main thread never waits for the disk.
struct ScannedPlaylist
{
    ScannedFile file;
    // The file's name without its extension.
    QString name;
    // In the playlist's order, one per track: a track listed twice keeps its
    // first place. Entries that name a folder or a playlist (this one, say:
    // nested playlists are not opened) are left out.
    QList<ScannedPlaylistEntry> entries;

    // Nothing when the file cannot be opened, or when stop is set meanwhile.
    static std::optional<ScannedPlaylist> read(const ScannedFile& file, const std::atomic<bool>& stop);
};
