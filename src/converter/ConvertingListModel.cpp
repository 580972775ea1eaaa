/*
 * Keeps a row for each item of the view model's list and turns the list's changes into narrow
 * model signals. The constructor copies the list and its revision; after that itemsChanged drives
 * sync(). If exactly one change has passed, followChange() tries to apply it alone; otherwise the
 * rows are compared by id, and a reset is the last resort. Rows, their id lookup and their signal
 * connections must change together whenever rows come or go.
 */
#include "converter/ConvertingListModel.h"

#include "converter/ConvertItemVM.h"
#include "converter/ConvertingViewModel.h"

namespace {

// Compares the first `count` ids only. The list must hold at least that many items, which both
// callers check beforehand.
bool sameIds(const QList<ConvertingItem>& items, qsizetype count, const auto& idAt)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (items.at(i).id() != idAt(i))
            return false;
    }
    return true;
}

} // namespace

ConvertingListModel::ConvertingListModel(ConvertingViewModel* viewModel, QObject* parent)
    : QAbstractListModel(parent)
    , viewModel_(viewModel)
{
    for (const ConvertingItem& item : viewModel->mediaList().items())
        rows_.append(makeRow(item));
    reindex();
    // Recorded with the rows just built, so the next change can be recognised as the direct
    // successor.
    seenRevision_ = viewModel->mediaList().itemsRevision();
    connect(&viewModel->mediaList(), &VelkListBase::itemsChanged, this, &ConvertingListModel::sync);
}

ConvertingListModel::~ConvertingListModel() = default;

int ConvertingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

// Serves only the title and the id; the delegate reads the rest through itemAt() and controlAt().
QVariant ConvertingListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const ConvertingItem& item = rows_.at(index.row()).item;
    switch (role) {
    case TitleRole:
        return item.inputFileName();
    case IdRole:
        return item.id();
    default:
        return {};
    }
}

std::optional<int> ConvertingListModel::rowOf(const QUuid& id) const
{
    const auto found = positions_.constFind(id);
    if (found == positions_.constEnd())
        return std::nullopt;
    return *found;
}

ConvertingListModel::Row ConvertingListModel::makeRow(const ConvertingItem& item)
{
    std::shared_ptr<ConvertItemVM> control = viewModel_->convertItemVM(item);
    // The connection belongs to the control, so a shared pointer captured in its lambda would keep
    // the control alive through itself.
    const std::weak_ptr<ConvertItemVM> weak = control;
    const QMetaObject::Connection connection =
        connect(control.get(), &ConvertItemVM::isPresentedFormatChanged, this, [this, weak](bool presented) {
            if (const std::shared_ptr<ConvertItemVM> raised = weak.lock(); raised && presented)
                emit formatSheetRequested(raised);
        });
    return Row{item, std::move(control), connection};
}

// The control is shared and may outlive its row. Left connected, it would still request format
// sheets, and twice once a new row was made for it.
void ConvertingListModel::release(const Row& row)
{
    QObject::disconnect(row.formatFlag);
}

void ConvertingListModel::reindex()
{
    positions_.clear();
    positions_.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        positions_.insert(rows_.at(i).item.id(), i);
}

void ConvertingListModel::sync()
{
    if (!viewModel_)
        return;
    const VelkList<ConvertingItem>& list = viewModel_->mediaList();
    // The list describes only its latest change. With revision 7 seen, 8 can be followed alone; at
    // 9 one change was missed and the rows must be compared.
    const bool nextOfSeen = list.itemsRevision() == seenRevision_ + 1;
    seenRevision_ = list.itemsRevision();
    // When followChange() answers false it has touched nothing, so the comparison below starts
    // from intact rows.
    if (nextOfSeen && followChange(list))
        return;

    const QList<ConvertingItem>& items = list.items();
    const qsizetype known = rows_.size();
    const auto rowId = [this](qsizetype i) { return rows_.at(i).item.id(); };

    if (items.size() >= known && sameIds(items, known, rowId)) {
        // The same rows, perhaps with more at the end: only what changed.
        for (qsizetype i = 0; i < known; ++i) {
            // Not ==, which compares only the source file and would miss new progress, names or
            // states.
            if (!rows_.at(i).item.looksSameAs(items.at(i))) {
                rows_[i].item = items.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        appendRows(items, known);
        return;
    }

    // Rows taken out, the others in their order: removed one run at a time,
    // from the end so the positions before stay right.
    QSet<QUuid> remaining;
    remaining.reserve(items.size());
    for (const ConvertingItem& item : items)
        remaining.insert(item.id());
    QList<Row> kept;
    for (const Row& row : std::as_const(rows_)) {
        if (remaining.contains(row.item.id()))
            kept.append(row);
    }
    const auto keptId = [&kept](qsizetype i) { return kept.at(i).item.id(); };
    // Fails when an item was added or the order changed as well; then only the reset is left.
    if (kept.size() == items.size() && sameIds(items, kept.size(), keptId)) {
        // With rows A B C D E and A C remaining, D and E go first as rows 3 to 4, then B as row 1.
        for (qsizetype last = rows_.size() - 1; last >= 0;) {
            if (remaining.contains(rows_.at(last).item.id())) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !remaining.contains(rows_.at(first - 1).item.id()))
                --first;
            beginRemoveRows({}, int(first), int(last));
            for (qsizetype i = first; i <= last; ++i)
                release(rows_.at(i));
            rows_.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
        // Rows behind a removed run have moved up, so the lookup is rebuilt once after the last
        // run.
        reindex();
        for (qsizetype i = 0; i < rows_.size(); ++i) {
            if (!rows_.at(i).item.looksSameAs(items.at(i))) {
                rows_[i].item = items.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        return;
    }

    beginResetModel();
    for (const Row& row : std::as_const(rows_))
        release(row);
    rows_.clear();
    for (const ConvertingItem& item : items)
        rows_.append(makeRow(item));
    reindex();
    endResetModel();
}

bool ConvertingListModel::followChange(const VelkList<ConvertingItem>& list)
{
    const VelkListBase::ItemsChange& change = list.lastItemsChange();
    const QList<ConvertingItem>& items = list.items();
    switch (change.kind) {
    case VelkListBase::ItemsChange::Kind::appended:
        // New rows can only go at the end: with 5 rows, the change must start at position 5.
        if (change.position != rows_.size())
            return false;
        appendRows(items, change.position);
        return true;
    case VelkListBase::ItemsChange::Kind::replaced: {
        const qsizetype row = change.position;
        // The row must exist on both sides and hold the same id; a replacement by another item
        // would need a new control.
        if (row < 0 || row >= rows_.size() || items.size() != rows_.size()
            || rows_.at(row).item.id() != items.at(row).id())
            return false;
        if (!rows_.at(row).item.looksSameAs(items.at(row))) {
            rows_[row].item = items.at(row);
            emit dataChanged(index(int(row)), index(int(row)));
        }
        return true;
    }
    case VelkListBase::ItemsChange::Kind::any:
        return false;
    }
    return false;
}

void ConvertingListModel::appendRows(const QList<ConvertingItem>& items, qsizetype first)
{
    if (items.size() <= first)
        return;
    // The last row is inclusive: 3 rows and 5 items announce 3 to 4. Without new items the range
    // would be backwards, hence the return above.
    beginInsertRows({}, int(first), int(items.size() - 1));
    for (qsizetype i = first; i < items.size(); ++i) {
        rows_.append(makeRow(items.at(i)));
        positions_.insert(items.at(i).id(), int(i));
    }
    endInsertRows();
}
