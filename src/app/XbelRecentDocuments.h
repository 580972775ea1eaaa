#pragma once

#include "app/RecentDocuments.h"

#include <QDateTime>
#include <QList>
#include <QObject>

// The freedesktop.org list of recently used files ("recently-used.xbel" in
// the user's data folder), which GTK and other desktops share. An entry is
// added, or brought up to date, with this program named as the one that
// used it, as its menu entry names it; every other entry is kept as it
// stands. A file that cannot be read as that list is left untouched.
//
// The list is read and written once per batch, however many files a batch
// notes, and kept to maxEntries as GTK keeps it: past that, the entries used
// longest ago go, whichever program noted them.
class XbelRecentDocuments final : public RecentDocuments
{
public:
    // GTK's own bound for this list.
    static constexpr int maxEntries = 1000;

    struct Use
    {
        QUrl url;
        QString mimeType;
    };

    // The user's own list.
    XbelRecentDocuments();
    explicit XbelRecentDocuments(const QString& filePath);
    // Writes what is still waiting.
    ~XbelRecentDocuments() override;

    // Noted on the next turn of the event loop, in one batch with every other
    // use noted before then (and at once when there is no event loop).
    void add(const QUrl& url, const QString& mimeType) override;

    // Notes the uses at once, at the given time, in one read and one write.
    // Only files of this computer that are there and whose names are UTF-8
    // are noted. False when nothing was written: no such file among the uses,
    // or a list that could not be read or written.
    bool addAll(const QList<Use>& uses, const QDateTime& now);
    // One use at once, for tests.
    bool add(const QUrl& url, const QString& mimeType, const QDateTime& now);
    // Writes now what add() is holding.
    void flush();

    const QString& filePath() const { return filePath_; }

private:
    QString filePath_;
    QList<Use> pending_;
    // Carries the batch's turn of the event loop; its going cancels it.
    QObject batchTurn_;
    bool batchQueued_ = false;
    bool flushesAtQuit_ = false;
};
