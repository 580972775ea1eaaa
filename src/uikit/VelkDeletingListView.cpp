/*
 * Asks the owner to delete by emitting a signal, then moves the selection on. The owner has to
 * delete before its slot returns, because the model and the selection are read again straight
 * after the signal.
 */
#include "uikit/VelkDeletingListView.h"

#include <QItemSelectionModel>

#include <algorithm>

VelkDeletingListView::VelkDeletingListView(QWidget* parent)
    : QListView(parent)
{
}

bool VelkDeletingListView::canDeleteSelection() const
{
    return selectionModel() && selectionModel()->hasSelection();
}

void VelkDeletingListView::deleteSelection()
{
    if (!canDeleteSelection())
        return;
    // Read before the signal, while the rows still exist. The current row stands in when no row is
    // selected in full.
    const QModelIndexList selected = selectionModel()->selectedRows();
    const int first = selected.isEmpty() ? currentIndex().row()
                                         : std::min_element(selected.cbegin(), selected.cend(),
                                                            [](const QModelIndex& a, const QModelIndex& b) {
                                                                return a.row() < b.row();
                                                            })->row();
    emit deleteRequested();
    if (!model() || !selectionModel() || selectionModel()->hasSelection())
        return;
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0 || first < 0)
        return;
    // Deleting rows 2 and 3 of five leaves three, and row 2 is selected; deleting row 4 of five
    // leaves four, and min(4, 3) selects row 3.
    const QModelIndex next = model()->index(std::min(first, rows - 1), 0, rootIndex());
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(next);
}

bool VelkDeletingListView::event(QEvent* event)
{
    return handleDeleteKey(event) || QListView::event(event);
}
