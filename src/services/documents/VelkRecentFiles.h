#pragma once

#include "core/VelkList.h"
#include "services/documents/VelkRecentItem.h"

#include <QList>
#include <QMimeType>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// A tool's recent files, newest first, kept across launches as the JSON array
// of its entries under a settings key chosen by its owner. Main thread only.
//
// No operation reports an error. Stored data that does not read (not JSON,
// not an array, or any one entry unreadable) gives an empty list and is left
// as it is until the next change overwrites it; a failed write stores nothing.
class VelkRecentFiles : public QObject
{
    Q_OBJECT

public:
    // Loads the stored entries, all of them, even past maxCount.
    VelkRecentFiles(int maxCount, const QString& storageKey, QObject* parent = nullptr);

    int maxCount() const { return maxCount_; }
    const QString& storageKey() const { return storageKey_; }

    // The entries. Observe the list's own signals; it is never replaced.
    VelkList<VelkRecentItem>& list() { return *list_; }
    const VelkList<VelkRecentItem>& list() const { return *list_; }

    // The file of every entry, in list order.
    QList<QUrl> urls() const;
    bool isEmpty() const;

    // Puts a new entry for the file at the top, removing any earlier entry of
    // the same file and then, past maxCount, the last entry, and saves. A URL
    // that is not a file of this machine changes nothing.
    void add(const QUrl& fileURL);
    // The same for each file in turn, so the last ends on top, with one
    // change of the list and one save for all.
    void add(const QList<QUrl>& fileURLs);
    // Removes every entry of the file and saves, even when none matched.
    void remove(const QUrl& fileURL);
    // Empties the list and saves.
    void clear();
    // Removes the entries whose file no longer exists; saves only when it
    // removed something.
    void validate();

    // The files whose content type is, or inherits from, one of the types,
    // in list order, at most `max` of them when given. A file whose type
    // cannot be read (it is missing, or cannot be opened) is kept.
    QList<QUrl> filtered(const QList<QMimeType>& types, std::optional<qsizetype> max = std::nullopt) const;

private:
    void load();
    void save();

    const int maxCount_;
    const QString storageKey_;
    VelkList<VelkRecentItem>* const list_;
};
