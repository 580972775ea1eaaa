#pragma once

#include "converter/ConvertingItem.h"
#include "core/VelkList.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

class ConvertItemVM;
class ConvertingViewModel;

// The converter's list as rows for a list view: one row per item, in list
// order, each with its conversion control (the rows share the controls with
// the view model's cache). It follows the list by itself and tells the view
// only what changed: a row whose item changed, rows added at the end, rows
// removed; anything else resets it. A list of a thousand items that a
// conversion writes five times a second stays cheap that way.
class ConvertingListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::DisplayRole, IdRole = Qt::UserRole + 1 };

    explicit ConvertingListModel(ConvertingViewModel* viewModel, QObject* parent = nullptr);
    ~ConvertingListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The row's item as last seen in the list, and its control.
    const ConvertingItem& itemAt(int row) const { return rows_.at(row).item; }
    ConvertItemVM* controlAt(int row) const { return rows_.at(row).control.get(); }
    std::shared_ptr<ConvertItemVM> sharedControlAt(int row) const { return rows_.at(row).control; }
    std::optional<int> rowOf(const QUuid& id) const;

signals:
    // A row's control raised its format sheet flag.
    void formatSheetRequested(const std::shared_ptr<ConvertItemVM>& control);

private:
    struct Row
    {
        ConvertingItem item;
        std::shared_ptr<ConvertItemVM> control;
        // To the control's format flag, cut when the row goes.
        QMetaObject::Connection formatFlag;
    };

    void sync();
    // Follows the list's latest change alone when it says what it was (items
    // appended, one replaced); false when the rows must be compared.
    bool followChange(const VelkList<ConvertingItem>& list);
    // Rows for the items from `first` on, at the end.
    void appendRows(const QList<ConvertingItem>& items, qsizetype first);
    Row makeRow(const ConvertingItem& item);
    void reindex();
    static void release(const Row& row);

    QPointer<ConvertingViewModel> viewModel_;
    QList<Row> rows_;
    QHash<QUuid, int> positions_;
    // The list's revision the rows stand for.
    quint64 seenRevision_ = 0;
};
