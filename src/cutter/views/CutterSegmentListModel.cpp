/*
 * Serves a bound segment list to Qt's views from a copy, shown_, which the row methods read. A
 * move does not touch that copy: it writes the reordered list to the binding, whose change notice
 * leads to takeList. Edits inside a segment arrive separately and refresh just the rows that show
 * it.
 */
#include "cutter/views/CutterSegmentListModel.h"

#include "cutter/views/SegmentListEdits.h"

#include <QMimeData>

#include <algorithm>

const QString CutterSegmentListModel::rowsMimeType = QStringLiteral("application/x-halyard-segment-rows");

namespace {

bool sameIDs(const CutterSegmentList& a, const CutterSegmentList& b)
{
    // With both ends given, lists of different length are unequal. The same ids in another order
    // are unequal too.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const auto& x, const auto& y) { return x->id() == y->id(); });
}

} // namespace

CutterSegmentListModel::CutterSegmentListModel(SegmentListBinding segments, QObject* parent)
    : QAbstractListModel(parent), binding_(std::move(segments.list)), shown_(binding_.get())
{
    binding_.onChange(this, [this] { takeList(); });
    segments.edits(this, [this](const CutterSegment* segment) { showEdit(segment); });
}

CutterSegmentListModel::~CutterSegmentListModel() = default;

void CutterSegmentListModel::takeList()
{
    const CutterSegmentList now = binding_.get();
    if (sameIDs(now, shown_)) {
        // The ids match but the objects may be new ones. Without this showEdit, which compares
        // pointers, would miss edits to them.
        shown_ = now;
        // An empty list has no last row: its size less one is -1, which gives no valid index.
        if (!shown_.isEmpty())
            emit dataChanged(index(0), index(int(shown_.size()) - 1));
        return;
    }
    beginResetModel();
    shown_ = now;
    endResetModel();
}

void CutterSegmentListModel::showEdit(const CutterSegment* segment)
{
    // Looked up when it happens, not kept per row: a list of any length costs
    // nothing to follow, and an edit a pass over the rows.
    for (int row = 0; row < int(shown_.size()); ++row) {
        if (shown_[row].get() == segment)
            emit dataChanged(index(row), index(row));
    }
}

std::shared_ptr<CutterSegment> CutterSegmentListModel::segmentAt(int row) const
{
    return row >= 0 && row < shown_.size() ? shown_[row] : nullptr;
}

int CutterSegmentListModel::rowOf(const QUuid& id) const
{
    return int(SegmentListEdits::indexOf(shown_, id));
}

SegmentRowText CutterSegmentListModel::rowText(int row) const
{
    // Unlike segmentAt, at() requires a row within the list; data checks that before it calls
    // this.
    return SegmentRowText::of(row, *shown_.at(row));
}

void CutterSegmentListModel::moveSegments(const QList<int>& rows, int destination)
{
    // For segments A, B, C, moving row 0 to destination 2 puts A in front of C and gives B, A, C.
    binding_.set(SegmentListEdits::moved(binding_.get(), QList<qsizetype>(rows.cbegin(), rows.cend()), destination));
}

int CutterSegmentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant CutterSegmentListModel::data(const QModelIndex& index, int role) const
{
    const std::shared_ptr<CutterSegment> segment = segmentAt(index.row());
    if (!index.isValid() || !segment)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return rowText(index.row()).label;
    case segmentIDRole:
        return segment->id();
    default:
        return {};
    }
}

Qt::ItemFlags CutterSegmentListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space outside the rows. As it alone takes drops, a dragged
    // segment lands between rows and not on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions CutterSegmentListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions CutterSegmentListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList CutterSegmentListModel::mimeTypes() const
{
    return {rowsMimeType};
}

QMimeData* CutterSegmentListModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList rows;
    for (const QModelIndex& index : indexes)
        rows << QString::number(index.row());
    auto* data = new QMimeData;
    // Rows 2 and 5 become "2,5", in the order of the indexes given, and rowsOf reads that form
    // back.
    data->setData(rowsMimeType, rows.join(QLatin1Char(',')).toLatin1());
    return data;
}

QList<int> CutterSegmentListModel::rowsOf(const QMimeData* data)
{
    QList<int> rows;
    if (!data)
        return rows;
    const QList<QByteArray> parts = data->data(rowsMimeType).split(',');
    for (const QByteArray& part : parts) {
        bool ok = false;
        const int row = part.toInt(&ok);
        // Parts that are not numbers are skipped. Data without this format splits into one empty
        // part, so the result is an empty list.
        if (ok)
            rows << row;
    }
    return rows;
}
