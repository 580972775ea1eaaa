/*
 * Turns mouse and key input on the converter's rows into button clicks, selection changes or a
 * request to delete. A left press is hit-tested against the row's layout and, when it lands on a
 * button, remembered in pressed_; moves are then swallowed, and the release compares its own hit
 * with the remembered one before buttonClicked is emitted. Other input goes on to QListView, which
 * handles the selection.
 */
#include "converter/ConvertingListView.h"

#include "converter/ConvertingItemDelegate.h"
#include "converter/ConvertingListModel.h"
#include "uikit/VelkFocusRing.h"
#include "uikit/VelkListRow.h"

#include <QKeyEvent>
#include <QMouseEvent>

ConvertingListView::ConvertingListView(QWidget* parent)
    : VelkDeletingListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt may then take one row's size for all of them, so the rows must keep one height.
    setUniformItemSizes(true);
    // The rows follow the list's width as the window is made narrower.
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    VelkListRow::apply(this);
    // The delegate rings the current row, which says where the arrows act.
    VelkFocusRing::drawnByWidget(this);
}

const ConvertingListModel* ConvertingListView::listModel() const
{
    return qobject_cast<const ConvertingListModel*>(model());
}

// Empty when the model is of another type or the item has no row. The rectangle moves with
// scrolling, because it is built from visualRect.
std::optional<QRect> ConvertingListView::buttonRect(const QUuid& id, RowButton button) const
{
    const ConvertingListModel* rows = listModel();
    const std::optional<int> row = rows ? rows->rowOf(id) : std::nullopt;
    if (!row)
        return std::nullopt;
    const ConvertingRowLayout layout =
        ConvertingItemDelegate::layoutFor(visualRect(rows->index(*row)), font(), rows->itemAt(*row));
    return layout.rectOf(button);
}

// Finds a button whether or not it is enabled, so a press on a disabled one is swallowed too and
// leaves the selection alone.
std::optional<ConvertingListView::Press> ConvertingListView::pressAt(const QPoint& point) const
{
    const ConvertingListModel* rows = listModel();
    const QModelIndex index = indexAt(point);
    if (!rows || !index.isValid())
        return std::nullopt;
    const ConvertingRowLayout layout =
        ConvertingItemDelegate::layoutFor(visualRect(index), font(), rows->itemAt(index.row()));
    const std::optional<RowButton> button = layout.buttonAt(point);
    if (!button)
        return std::nullopt;
    return Press{QPersistentModelIndex(index), *button};
}

void ConvertingListView::mousePressEvent(QMouseEvent* event)
{
    pressed_.reset();
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<Press> press = pressAt(event->position().toPoint())) {
            pressed_ = press;
            event->accept();
            return;
        }
    }
    QListView::mousePressEvent(event);
}

void ConvertingListView::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void ConvertingListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the signal goes out, so a slot that removes rows or opens a dialog finds no
    // press still pending.
    const Press press = *std::exchange(pressed_, std::nullopt);
    event->accept();
    const std::optional<Press> released = pressAt(event->position().toPoint());
    const ConvertingListModel* rows = listModel();
    // Sliding off to another button or row, or losing the row meanwhile, cancels the click.
    if (!released || !rows || !press.index.isValid() || released->index != press.index
        || released->button != press.button)
        return;
    const ConvertingItem& item = rows->itemAt(press.index.row());
    // Asked at release, as the item's state may have changed while the mouse was held.
    if (ConvertingItemDelegate::isEnabled(press.button, item))
        emit buttonClicked(item.id(), press.button);
}

void ConvertingListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click on a button is a second press of it.
    if (event->button() == Qt::LeftButton && pressAt(event->position().toPoint())) {
        mousePressEvent(event);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void ConvertingListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        deleteSelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
