#pragma once

#include "platform/library/MusicFolderScanner.h"
#include "platform/library/MusicLibraryInsertion.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

// One entry on its way into a list kept in order, with the key it sorts by.
template <typename T>
struct OrderedEntry
{
    QString key;
    T value;
};

// Puts new entries into a list kept in the order of its keys (relative paths,
// as MusicFolderScanner::comesBefore orders them; keys holds the key of each
// entry of items) and tells where they went. Entries that sort after the
// whole list, the usual case for a walk that goes in order, are appended
// without touching the rest.
template <typename T>
MusicLibraryInsertions insertInOrder(QList<T>& items, QList<QString>& keys, QList<OrderedEntry<T>> added)
{
    MusicLibraryInsertions insertions;
    if (added.isEmpty())
        return insertions;
    // Comparing paths is most of the cost, and a batch from a walk in order
    // is in order already and goes after everything: that takes one look each.
    auto before = [](const QString& a, const QString& b) { return MusicFolderScanner::comesBefore(a, b); };
    auto entryBefore = [&](const OrderedEntry<T>& a, const OrderedEntry<T>& b) { return before(a.key, b.key); };
    if (!std::is_sorted(added.cbegin(), added.cend(), entryBefore))
        std::stable_sort(added.begin(), added.end(), entryBefore);

    const qsizetype oldSize = items.size();
    if (keys.isEmpty() || !before(added.first().key, keys.last())) {
        insertions.append({oldSize, added.size()});
        for (OrderedEntry<T>& entry : added) {
            keys.append(std::move(entry.key));
            items.append(std::move(entry.value));
        }
        return insertions;
    }

    // Where each goes among the entries already there.
    QList<qsizetype> places;
    places.reserve(added.size());
    for (const OrderedEntry<T>& entry : std::as_const(added))
        places.append(std::upper_bound(keys.cbegin(), keys.cend(), entry.key, before) - keys.cbegin());

    QList<T> mergedItems;
    QList<QString> mergedKeys;
    mergedItems.reserve(oldSize + added.size());
    mergedKeys.reserve(oldSize + added.size());
    qsizetype taken = 0;
    for (qsizetype i = 0; i < added.size(); ++i) {
        for (; taken < places[i]; ++taken) {
            mergedItems.append(std::move(items[taken]));
            mergedKeys.append(std::move(keys[taken]));
        }
        const qsizetype at = mergedItems.size();
        if (!insertions.isEmpty() && insertions.last().first + insertions.last().count == at)
            ++insertions.last().count;
        else
            insertions.append({at, 1});
        mergedItems.append(std::move(added[i].value));
        mergedKeys.append(std::move(added[i].key));
    }
    for (; taken < oldSize; ++taken) {
        mergedItems.append(std::move(items[taken]));
        mergedKeys.append(std::move(keys[taken]));
    }
    items = std::move(mergedItems);
    keys = std::move(mergedKeys);
    return insertions;
}
