#pragma once

#include "core/JsonCoding.h"
#include "core/UuidText.h"
#include "core/VelkItem.h"
#include "core/VelkListBase.h"
#include "core/VelkListElement.h"
#include "core/VelkListIndex.h"
#include "core/VelkUndoManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The observable list behind every list view: items in order (duplicates are
// allowed) and a selection of item ids.
//
// The selection may keep ids whose items are gone: only setSelection() and
// select() check ids against the items; removing items leaves their ids
// behind, so selectedItems() can be empty while selectionEmpty() is false.
//
// Lookups take the first match in list order; "same id" compares
// VelkItem::id(), "equal" uses the element's operator==. Lookups by id and by
// file go through an index, and appending adds in place, so a list of many
// thousand items that grows one item at a time stays cheap.
//
// With an undo manager attached, each change of the items and each change made
// by setSelection() registers its inverse there, so that it can be undone and
// redone; selectAll(), select(), deselect(), toggle() and the selection part of
// removeSelected() register nothing. The inverse steps only act while the list
// still exists.
//
// Main thread only.
template <VelkListElement T>
class VelkList : public VelkListBase
{
public:
    using Predicate = std::function<bool(const T&)>;

    explicit VelkList(QObject* parent = nullptr)
        : VelkListBase(parent)
    {
    }

    // --- Published properties -------------------------------------------
    // Plain replacements: they announce the assignment and register nothing.

    const QList<T>& items() const { return items_; }
    void setItems(QList<T> items)
    {
        items_ = std::move(items);
        index_.invalidate();
        announceItems();
    }

    const QSet<QUuid>& selection() const { return selection_; }
    // Takes the ids as they are, known or not. Compare setSelection().
    void setSelectionValue(QSet<QUuid> selection)
    {
        selection_ = std::move(selection);
        emit selectionChanged();
    }

    // Held weakly: the list neither owns the manager nor keeps it alive.
    VelkUndoManager* undoManager() const { return undoManager_; }
    void setUndoManager(VelkUndoManager* undoManager) { undoManager_ = undoManager; }

    // --- Queries ---------------------------------------------------------

    bool isEmpty() const { return items_.isEmpty(); }
    qsizetype count() const { return items_.size(); }

    // The first item of each selected id; ids without an item are skipped.
    QList<T> selectedItems() const
    {
        QList<T> result;
        for (const QUuid& id : selection_) {
            if (const auto found = item(id))
                result.append(*found);
        }
        return result;
    }
    // Counts ids without an item as well.
    bool selectionEmpty() const { return selection_.isEmpty(); }

    std::optional<T> item(const QUuid& id) const
    {
        const auto position = indexOf(id);
        return position ? std::optional<T>(items_.at(*position)) : std::nullopt;
    }
    std::optional<T> item(const QUrl& url) const
    {
        const auto position = index_.positionOf(url, items_);
        return position ? std::optional<T>(items_.at(*position)) : std::nullopt;
    }
    std::optional<T> itemAt(qsizetype position) const
    {
        if (position < 0 || position >= items_.size())
            return std::nullopt;
        return items_.at(position);
    }

    // By equality.
    bool contains(const T& element) const { return items_.contains(element); }
    bool contains(const QUuid& id) const { return indexOf(id).has_value(); }
    // By the element's id.
    bool exists(const T& element) const { return contains(VelkListDetail::idOf(element)); }
    bool exists(const QUuid& id) const { return contains(id); }
    bool exists(const QUrl& url) const { return item(url).has_value(); }

    // Position of the first item with the element's id.
    std::optional<qsizetype> indexOf(const T& element) const { return indexOf(VelkListDetail::idOf(element)); }
    std::optional<qsizetype> indexOf(const QUuid& id) const { return index_.positionOf(id, items_); }

    QList<T> filter(const Predicate& predicate) const
    {
        QList<T> result;
        std::copy_if(items_.cbegin(), items_.cend(), std::back_inserter(result), predicate);
        return result;
    }

    // --- Changes of the items ---------------------------------------------
    // Each assigns the items once when it changes anything.

    void append(const T& element)
    {
        const qsizetype first = items_.size();
        items_.append(element);
        announceAppended(first);
        if (undoManager_)
            registerUndo([appended = QList<T>{element}](VelkList& list) { list.undoAppend(appended, true); });
    }
    void append(const QList<T>& elements)
    {
        const qsizetype first = items_.size();
        items_.append(elements);
        announceAppended(first);
        registerUndo([elements](VelkList& list) { list.undoAppend(elements, false); });
    }

    // The position must lie in 0...count(); one outside is a programming
    // error, and release builds insert at the nearest end instead.
    void insert(const T& element, qsizetype position)
    {
        Q_ASSERT(position >= 0 && position <= items_.size());
        position = std::clamp<qsizetype>(position, 0, items_.size());
        items_.insert(position, element);
        index_.invalidate();
        announceItems();
        registerUndo([position](VelkList& list) { list.removeAt(position); });
    }

    // Removes the first item with the element's id.
    void remove(const T& element)
    {
        const auto position = indexOf(element);
        if (!position)
            return;
        removeAt(*position);
    }
    // Remove every item with the id, or every item with the file.
    void remove(const QUuid& id)
    {
        removeItems(filter([&id](const T& element) { return VelkListDetail::idOf(element) == id; }));
    }
    void remove(const QUrl& url)
    {
        removeItems(filter([&url](const T& element) { return VelkListDetail::urlOf(element) == url; }));
    }
    // Nothing happens for a position outside 0...count() - 1.
    void removeAt(qsizetype position)
    {
        if (position < 0 || position >= items_.size())
            return;
        const T removed = items_.takeAt(position);
        index_.invalidate();
        announceItems();
        registerUndo([removed, position](VelkList& list) { list.insert(removed, position); });
    }
    // Removes every occurrence of every item equal to one of the elements;
    // elements not in the list are ignored. Undoing appends what was removed.
    void removeItems(const QList<T>& elements)
    {
        QList<T> matching;
        for (const T& element : elements) {
            if (items_.contains(element))
                matching.append(element);
        }
        if (matching.isEmpty())
            return;
        removeEqualTo(matching);
    }
    void removeAll(const Predicate& predicate)
    {
        const QList<T> matching = filter(predicate);
        if (!matching.isEmpty())
            removeItems(matching);
    }
    void removeLast()
    {
        if (!items_.isEmpty())
            removeAt(items_.size() - 1);
    }
    // Empties the selection, then removes the selected items. With no item
    // selected (only stale ids, or none) nothing changes. Undoing appends the
    // items at the end and leaves the selection empty.
    void removeSelected()
    {
        const QList<T> selected = filter([this](const T& element) {
            return selection_.contains(VelkListDetail::idOf(element));
        });
        if (selected.isEmpty())
            return;
        setSelectionValue({});
        removeEqualTo(selected);
    }

    // Replaces the first item with the element's id by the element.
    void update(const T& element)
    {
        const auto position = indexOf(element);
        if (!position)
            return;
        const T former = std::exchange(items_[*position], element);
        // The id stays where it was; the file may not.
        if (VelkListDetail::urlOf(former) != VelkListDetail::urlOf(element))
            index_.invalidate();
        announceItems({ItemsChange::Kind::replaced, *position});
        registerUndo([former](VelkList& list) { list.update(former); });
    }

    // Empties the items and the selection as one undo step; undoing appends
    // the former items and leaves the selection empty.
    void clear()
    {
        const QPointer<VelkUndoManager> manager = undoManager_;
        if (manager)
            manager->beginUndoGrouping();
        QList<T> former = std::exchange(items_, {});
        index_.invalidate();
        announceItems();
        setSelectionValue({});
        registerUndo([former = std::move(former)](VelkList& list) { list.append(former); });
        if (manager)
            manager->endUndoGrouping();
    }

    // --- Selection ---------------------------------------------------------

    void selectAll()
    {
        QSet<QUuid> all;
        for (const T& element : items_)
            all.insert(VelkListDetail::idOf(element));
        setSelectionValue(std::move(all));
    }
    // Ignored for an item the list does not have.
    void select(const T& element) { select(VelkListDetail::idOf(element)); }
    void deselect(const T& element) { deselect(VelkListDetail::idOf(element)); }
    void toggle(const T& element)
    {
        const QUuid id = VelkListDetail::idOf(element);
        if (selection_.contains(id))
            deselect(id);
        else
            select(id);
    }

    // The rule-based selection change: keeps only the ids some item has and
    // assigns the result (registering the former selection for undo) only
    // when it differs from the current selection.
    void setSelection(const QSet<QUuid>& ids)
    {
        QSet<QUuid> known;
        for (const QUuid& id : ids) {
            if (contains(id))
                known.insert(id);
        }
        if (known == selection_)
            return;
        QSet<QUuid> former = std::exchange(selection_, std::move(known));
        emit selectionChanged();
        registerUndo([former = std::move(former)](VelkList& list) { list.setSelection(former); });
    }
    void setSelection(const T& element) { setSelection(QSet<QUuid>{VelkListDetail::idOf(element)}); }
    void clearSelection() { setSelection(QSet<QUuid>{}); }

    // --- JSON ----------------------------------------------------------------

    // {"items": [each element's own JSON], "selection": [id texts]}
    QJsonValue toJson() const
    {
        QJsonArray items;
        for (const T& element : items_)
            items.append(JsonCoding<T>::encode(element));
        QJsonArray selection;
        for (const QUuid& id : selection_)
            selection.append(UuidText::toText(id));
        QJsonObject object;
        object.insert(QStringLiteral("items"), items);
        object.insert(QStringLiteral("selection"), selection);
        return object;
    }
    // Both keys are required. Throws JsonDecodingError; nothing is made then.
    static std::unique_ptr<VelkList> fromJson(const QJsonValue& json)
    {
        const QJsonObject object = Json::asObject(json);
        const QString itemsKey = QStringLiteral("items");
        const QString selectionKey = QStringLiteral("selection");
        const QJsonArray itemsJson = Json::requireArray(object, itemsKey);
        const QJsonArray selectionJson = Json::requireArray(object, selectionKey);
        QList<T> items;
        for (const QJsonValue& element : itemsJson)
            items.append(JsonCoding<T>::decode(element));
        QSet<QUuid> selection;
        for (const QJsonValue& id : selectionJson)
            selection.insert(UuidText::fromText(Json::asString(id, selectionKey), selectionKey));
        auto list = std::make_unique<VelkList>();
        list->items_ = std::move(items);
        list->selection_ = std::move(selection);
        return list;
    }

private:
    void select(const QUuid& id)
    {
        if (selection_.contains(id) || !contains(id))
            return;
        QSet<QUuid> next = selection_;
        next.insert(id);
        setSelectionValue(std::move(next));
    }
    void deselect(const QUuid& id)
    {
        if (!selection_.contains(id))
            return;
        QSet<QUuid> next = selection_;
        next.remove(id);
        setSelectionValue(std::move(next));
    }

    // Removes every item equal to one of the given ones, all occurrences, in
    // one assignment. The inverse appends exactly the items taken out, so an
    // undo brings back duplicates too.
    void removeEqualTo(const QList<T>& targets)
    {
        QList<T> kept;
        QList<T> removed;
        for (const T& element : items_)
            (targets.contains(element) ? removed : kept).append(element);
        setItems(std::move(kept));
        registerUndo([removed = std::move(removed)](VelkList& list) { list.append(removed); });
    }

    // Undoes an append by dropping the appended tail, which leaves any earlier
    // equal item in place. Should the tail no longer be what was appended
    // (the items were replaced wholesale meanwhile), it falls back to removal
    // by id (one item) or by equality (several).
    void undoAppend(const QList<T>& appended, bool single)
    {
        const qsizetype start = items_.size() - appended.size();
        if (start < 0 || !std::equal(appended.cbegin(), appended.cend(), items_.cbegin() + start)) {
            if (single)
                remove(appended.first());
            else
                removeItems(appended);
            return;
        }
        setItems(items_.first(start));
        registerUndo([appended, single](VelkList& list) {
            if (single)
                list.append(appended.first());
            else
                list.append(appended);
        });
    }

    void announceAppended(qsizetype first)
    {
        index_.appended(items_, first);
        announceItems({ItemsChange::Kind::appended, first});
    }

    void registerUndo(std::function<void(VelkList&)> inverse)
    {
        if (!undoManager_)
            return;
        undoManager_->registerUndo([target = QPointer<VelkListBase>(this), inverse = std::move(inverse)] {
            if (target)
                inverse(static_cast<VelkList&>(*target));
        });
    }

    QList<T> items_;
    VelkListIndex<T> index_;
    QSet<QUuid> selection_;
    QPointer<VelkUndoManager> undoManager_;
};
