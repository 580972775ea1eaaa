#pragma once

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

    // The name of the route's last step without its extension: what the file
    // is called until its tags say otherwise.
    QString nameWithoutExtension() const;
};

// Walks a folder tree quickly: names and file types only, no file is opened.
// Symbolic links are followed, each folder is entered once however many links
// lead to it (so link loops end), and only regular files count: pipes, devices
// and folders named like songs are passed over. Every route without a link is
// walked before any link is followed, so a file reached by several routes is
// found by its route without links when it has one, else by the first link
// the walk meets. A folder's entries are walked in order of their names, so
// the walk does not depend on the order in which the system lists a folder,
// and files come out nearly in the order comesBefore() gives. Hidden entries
// (names beginning with a full stop) are passed over, and so are names that
// are not valid UTF-8, which no other part of the program could open again.
// Folders that cannot be read are passed over; the rest of the tree still counts.
namespace MusicFolderScanner {

enum class Kind { audioFile, playlistFile };

// What a walk reports to, on the walking thread.
class Visitor
{
public:
    virtual ~Visitor() = default;
    // Each audio file and playlist, as it is found, once per canonical path.
    virtual void found(Kind kind, ScannedFile file) = 0;
    // Asked between any two entries: false ends the walk at once, also in the
    // middle of a folder.
    virtual bool goOn() = 0;
};

// Walks the tree under root. A root that is no folder gives nothing.
void walk(const QString& root, Visitor& visitor);

// The library's order of files by their relative paths: ignoring case, then
// by case, so that the order is the same every time.
bool comesBefore(QStringView relativePath, QStringView otherRelativePath);

// By extension, ignoring case.
bool isAudioFileName(QStringView name);
bool isPlaylistFileName(QStringView name);

} // namespace MusicFolderScanner
