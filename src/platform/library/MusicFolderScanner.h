#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One file found in the music folder.
struct ScannedFile
{
    // The file's canonical path: the same file reached by two routes (a
    // symbolic link beside its target) has one canonical path.
    QString canonicalPath;
    // The route by which the scan reached it, relative to the folder.
    QString relativePath;
    // Whether that route passes through a symbolic link.
    bool viaLink = false;
};

// The audio files and playlists of a folder tree, as names only.
struct MusicFolderScan
{
    // Both sorted by relative path (ignoring case), one entry per canonical path.
    QList<ScannedFile> audioFiles;
    QList<ScannedFile> playlistFiles;
};

// Walks a folder tree quickly: names and file types only, no file is opened.
// Symbolic links are followed, each folder is entered once however many links
// lead to it (so link loops end), and only regular files count. A file reached
// by several routes is listed by its route without links, so the result does
// not depend on the order in which the system lists a folder. Hidden entries
// (names beginning with a full stop) are passed over, and so are names that
// are not valid UTF-8, which no other part of the program could open again.
// Folders that cannot be read are passed over; the rest of the tree still counts.
namespace MusicFolderScanner {

MusicFolderScan scan(const QString& root);

// By extension, ignoring case.
bool isAudioFileName(QStringView name);
bool isPlaylistFileName(QStringView name);

} // namespace MusicFolderScanner
