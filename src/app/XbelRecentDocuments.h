#pragma once

#include "app/RecentDocuments.h"
#include "app/RecentListFile.h"
#include "app/XbelRecentList.h"
#include "core/SerialQueue.h"

#include <QDateTime>
#include <QList>
#include <QTimer>

#include <chrono>
#include <memory>

// The desktop's list of recently used files as freedesktop.org keeps it (see
// XbelRecentList), in the user's data folder.
//
// The list is read and written on a thread of its own, never on the caller's:
// it may hold a thousand entries of every program, and the disk may be slow.
// The uses of a burst (projects opened one after another) are gathered and
// noted in one read and one write of the list once the burst is over, or at
// least every longestGather while it goes on. A list that another program
// writes between the reading and the writing is read again, so that neither
// program's entries are lost. What is gathered when the
// program quits, or when the list goes, is written then, and the quit waits
// for the writing: a use is not lost to a quit that follows it.
class XbelRecentDocuments final : public RecentDocuments
{
public:
    static constexpr int maxEntries = XbelRecentList::maxEntries;
    // A burst is over when no use came for this long.
    static constexpr std::chrono::milliseconds burstGap{1000};
    // A burst that goes on is written at least this often.
    static constexpr std::chrono::milliseconds longestGather{5000};
    // Readings of a list that other programs keep changing before a use is
    // given up.
    static constexpr int maxAttempts = 16;

    using Use = XbelRecentList::Use;

    // The user's own list.
    XbelRecentDocuments();
    explicit XbelRecentDocuments(const QString& filePath);
    explicit XbelRecentDocuments(std::unique_ptr<RecentListFile> file);
    // Writes what is still gathered and waits for the writing to end.
    ~XbelRecentDocuments() override;

    XbelRecentDocuments(const XbelRecentDocuments&) = delete;
    XbelRecentDocuments& operator=(const XbelRecentDocuments&) = delete;

    // Gathered with the rest of its burst (and handed on at once when the
    // caller's thread runs no event loop of the application). Main thread.
    void add(const QUrl& url, const QString& mimeType) override;

    // Notes the uses at the given time in one read and one write of the list,
    // on the list's thread, and waits for it. False when nothing was written:
    // no notable use among them, or a list that could not be read or written.
    bool addAll(const QList<Use>& uses, const QDateTime& now);
    // One use, the same way.
    bool add(const QUrl& url, const QString& mimeType, const QDateTime& now);
    // Hands on what add() has gathered and waits until everything handed on
    // is written.
    void flush();

    const QString& filePath() const { return file_->path(); }

private:
    void handOn();
    // On the list's thread.
    bool write(const QList<Use>& uses, const XbelRecentList::Program& program, const QDateTime& now);

    // Used on the list's thread only.
    const std::unique_ptr<RecentListFile> file_;
    QList<Use> gathered_;
    XbelRecentList::Program gatheredFor_;
    QTimer burstGap_;
    QTimer longestGather_;
    bool flushesAtQuit_ = false;
    // Last: it goes first, writing what was handed on while everything it
    // uses is still there.
    SerialQueue writer_{QStringLiteral("halyard.recent")};
};
