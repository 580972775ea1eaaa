#pragma once

#include <QString>

// Where a playlist entry leads, worked out from its text alone.
struct PlaylistEntryTarget
{
    // The absolute, cleaned local path the entry names (which may not exist);
    // empty when the entry cannot be a file on this machine: a stream, a file
    // on another host, a Windows drive.
    QString localPath;
    // What to call the entry when nothing better is known: the file name
    // without its extension, or the entry's text for an address.
    QString displayName;

    bool isLocal() const { return !localPath.isEmpty(); }

    // Reads an entry's text relative to the folder of the playlist that holds
    // it. Understood: absolute and relative paths (with "." and ".."), paths
    // with backslashes written on Windows, file:// URLs (percent-encoded UTF-8
    // or Latin-1, on no host or "localhost"). Anything with another scheme
    // (http, rtsp, ...) and Windows drive or network paths is not local.
    static PlaylistEntryTarget resolve(const QString& text, const QString& playlistFolder);
};
