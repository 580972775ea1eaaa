#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <ctime>
#include <memory>

// The file that keeps the desktop's list of recently used files, read and
// written whole. Whoever owns it uses it from one thread at a time.
//
// Other programs read and replace the same file as they please (GLib reads
// it, changes it and renames a new file over it), so a replacement is made
// on what was read only if the file is still that one, unchanged: the caller
// reads again and notes its change in what it finds, rather than write over
// another program's entries.
class RecentListFile
{
public:
    explicit RecentListFile(const QString& path);
    virtual ~RecentListFile() = default;

    const QString& path() const { return path_; }

    // The file as it was when read: the same file (device and inode) with
    // the same size and time of its last change is taken as unchanged.
    struct Version
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        mode_t mode = 0;

        bool isSameAs(const Version& other) const;
    };

    enum class State { missing, read, unreadable };
    struct Reading
    {
        State state = State::missing;
        QByteArray bytes;
        Version version;
        // The file read, kept open as long as the reading: while it is open
        // its inode number names no other file.
        std::shared_ptr<const int> keptOpen;
    };
    virtual Reading read() const;

    enum class Replacement {
        replaced,
        // The file is not the one read any more; nothing was written.
        changedSinceRead,
        failed,
    };
    // Puts the bytes in place of the list read as `basis`, in one step and
    // only if it is still as read, making the folder if need be: a reader
    // never sees half a list. A new list is the user's alone (mode 0600); a
    // list that was there keeps its mode.
    virtual Replacement replace(const QByteArray& bytes, const Reading& basis);

private:
    QString path_;
};
