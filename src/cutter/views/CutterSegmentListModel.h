#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/views/SegmentListBinding.h"
#include "cutter/views/SegmentRowText.h"
#include "uikit/VelkBinding.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>

#include <memory>

// The segment list's rows: one per segment of the bound list, in order, with
// the texts of SegmentRowText. Rows are identified by their segment's id:
// the model is reset only when the ids or their order change; any other
// assignment of the list, and every change inside a segment, updates the
// rows' texts in place. Moving rows writes the whole reordered list back
// through the binding, with the same segment objects.
class CutterSegmentListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        segmentIDRole = Qt::UserRole + 1,
    };

    // The drag payload of rows moved within the list.
    static const QString rowsMimeType;

    explicit CutterSegmentListModel(SegmentListBinding segments, QObject* parent = nullptr);
    ~CutterSegmentListModel() override;

    const CutterSegmentList& segments() const { return shown_; }
    std::shared_ptr<CutterSegment> segmentAt(int row) const;
    // The row of the segment with that id, or -1.
    int rowOf(const QUuid& id) const;
    SegmentRowText rowText(int row) const;

    // Moves the segments at `rows` in front of the row `destination`
    // (counted before the move; rowCount() moves them to the end).
    void moveSegments(const QList<int>& rows, int destination);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    static QList<int> rowsOf(const QMimeData* data);

private:
    void takeList();
    void showEdit(const CutterSegment* segment);

    VelkBinding<CutterSegmentList> binding_;
    CutterSegmentList shown_;
};
