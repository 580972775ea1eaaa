#pragma once

#include "core/VelkListElement.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <optional>

// The first position of each id and each file among a list's items, so that
// a lookup need not scan. Built by the first lookup after a change that may
// have moved items; appending extends it in place, so a list that only grows
// never builds it twice.
//
// An element kept by value changes its file only through the list, which
// tells the index. A shared item can be given another file behind the list's
// back, so files are looked up by a scan there; ids are fixed for an item's
// life and always indexed.
template <VelkListElement T>
class VelkListIndex
{
public:
    // Positions may have changed anywhere.
    void invalidate()
    {
        built_ = false;
        ids_.clear();
        urls_.clear();
    }

    // The items from `first` to the end were appended.
    void appended(const QList<T>& items, qsizetype first)
    {
        if (!built_)
            return;
        for (qsizetype i = first; i < items.size(); ++i)
            add(items.at(i), i);
    }

    std::optional<qsizetype> positionOf(const QUuid& id, const QList<T>& items) const
    {
        build(items);
        const auto found = ids_.constFind(id);
        return found == ids_.constEnd() ? std::nullopt : std::optional<qsizetype>(*found);
    }

    std::optional<qsizetype> positionOf(const QUrl& url, const QList<T>& items) const
    {
        if constexpr (!filesIndexed) {
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (VelkListDetail::urlOf(items.at(i)) == url)
                    return i;
            }
            return std::nullopt;
        } else {
            build(items);
            const auto found = urls_.constFind(url);
            return found == urls_.constEnd() ? std::nullopt : std::optional<qsizetype>(*found);
        }
    }

private:
    static constexpr bool filesIndexed = !VelkListDetail::IsSharedItem<T>::value;

    void build(const QList<T>& items) const
    {
        if (built_)
            return;
        ids_.reserve(items.size());
        if constexpr (filesIndexed)
            urls_.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            add(items.at(i), i);
        built_ = true;
    }

    // Keeps the first position of a key met again.
    void add(const T& element, qsizetype position) const
    {
        keepFirst(ids_, VelkListDetail::idOf(element), position);
        if constexpr (filesIndexed)
            keepFirst(urls_, VelkListDetail::urlOf(element), position);
    }

    template <typename Key>
    static void keepFirst(QHash<Key, qsizetype>& positions, const Key& key, qsizetype position)
    {
        if (!positions.contains(key))
            positions.insert(key, position);
    }

    mutable QHash<QUuid, qsizetype> ids_;
    mutable QHash<QUrl, qsizetype> urls_;
    mutable bool built_ = false;
};
