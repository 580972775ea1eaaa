#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What the freedesktop.org list of recently used files ("recently-used.xbel",
// shared by GTK and other desktops) holds, and how a use of a file is noted
// in it: an entry is added, or brought up to date, with this program named as
// the one that used it, as its menu entry names it; every other entry is kept
// as it stands. The list is kept to maxEntries as GTK keeps it: past that, the
// entries used longest ago go, whichever program noted them.
//
// Pure work on bytes, apart from looking at the used files: any thread.
namespace XbelRecentList {

// GTK's own bound for this list.
constexpr int maxEntries = 1000;

struct Use
{
    QUrl url;
    QString mimeType;
};

// This program as the list names it.
struct Program
{
    QString name;
    // The command that starts it, as its menu entry has it.
    QString exec;

    // Of the running program; main thread.
    static Program current();
};

// The uses worth noting: files of this computer that are there, named in
// UTF-8. Anything else would be offered by every program that reads the list
// and open nothing.
QList<Use> notable(const QList<Use>& uses);

// The list that `existing` holds (none when there is no list yet) with the
// uses noted at `now`, as UTF-8 under a UTF-8 declaration whatever encoding
// it was read in. Nothing when `existing` is not such a list, or is in an
// encoding whose every byte cannot be told decoded as meant: another
// program's list that does not read as one is not ours to replace.
std::optional<QByteArray> withUses(const std::optional<QByteArray>& existing, const QList<Use>& uses,
                                   const Program& program, const QDateTime& now);

} // namespace XbelRecentList
