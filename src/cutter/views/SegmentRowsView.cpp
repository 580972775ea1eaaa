/*
 * Turns mouse, drop and tooltip events on the segment list into button clicks, hover and pressed
 * states, and row moves. Button hit tests and buttonRect() take their geometry from the delegate's
 * layout, worked out from the row's rectangle, the row count and the font. A press on a button is
 * remembered in pressedRow_ and pressedButton_ until the left button is released, and only then
 * can buttonClicked follow. A drop is carried out by the model, not by the base view. Until
 * setSegmentModel() has supplied a model, no button is found and drops are ignored.
 */
#include "cutter/views/SegmentRowsView.h"

#include "cutter/views/CutterSegmentListModel.h"
#include "uikit/VelkFocusRing.h"
#include "uikit/VelkListRow.h"

#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

SegmentRowsView::SegmentRowsView(QWidget* parent) : VelkDeletingListView(parent), delegate_(new CutterSegmentRowDelegate(this))
{
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // Rows are dropped between others, not onto them.
    setDragDropOverwriteMode(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Without tracking, move events come only while a mouse button is down, and the hover state
    // would not follow the pointer.
    setMouseTracking(true);
    VelkListRow::apply(this);
    // The delegate rings the current row, which says where the arrows act.
    VelkFocusRing::drawnByWidget(this);
}

void SegmentRowsView::setSegmentModel(CutterSegmentListModel* model)
{
    // Both assignments must name the same model: the row count for hit tests comes from model_,
    // the rows' rectangles from the view's own.
    model_ = model;
    setModel(model);
}

int SegmentRowsView::dropDestination(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return model_ ? model_->rowCount() : 0;
    const QRect rect = visualRect(index);
    // A row covering y 40 to 59 has its centre at 49, so y 48 gives the row's own index and y 49
    // the one after it.
    return point.y() < rect.center().y() ? index.row() : index.row() + 1;
}

std::pair<int, SegmentRowsView::Button> SegmentRowsView::buttonAt(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !model_)
        return {-1, Button::none};
    const auto layout = CutterSegmentRowDelegate::layout(visualRect(index), model_->rowCount(), font());
    const Button button = layout.buttonAt(point);
    // A point on a row but beside its buttons also gives -1, so a row number is reported only
    // together with a button.
    return {button == Button::none ? -1 : index.row(), button};
}

QRect SegmentRowsView::buttonRect(int row, Button button) const
{
    if (!model_)
        return {};
    const QRect rect = visualRect(model_->index(row));
    return CutterSegmentRowDelegate::layout(rect, model_->rowCount(), font()).buttonRect(button);
}

void SegmentRowsView::setHover(int row, Button button)
{
    delegate_->setHover(row, button);
    viewport()->update();
}

void SegmentRowsView::mousePressEvent(QMouseEvent* event)
{
    const auto [row, button] = buttonAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && button != Button::none) {
        pressedRow_ = row;
        pressedButton_ = button;
        delegate_->setPressed(row, button);
        viewport()->update();
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void SegmentRowsView::mouseMoveEvent(QMouseEvent* event)
{
    const auto [row, button] = buttonAt(event->position().toPoint());
    setHover(row, button);
    // The base view never got the press on the button, so it does not get the moves that belong to
    // it either.
    if (pressedButton_ != Button::none) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void SegmentRowsView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another mouse button leaves a pressed button as it is.
    if (pressedButton_ == Button::none || event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const auto [row, button] = buttonAt(event->position().toPoint());
    // The pressed state is copied and cleared before the signal goes out, so a slot that changes
    // the list finds the view at rest.
    const int pressedRow = pressedRow_;
    const Button pressedButton = pressedButton_;
    pressedRow_ = -1;
    pressedButton_ = Button::none;
    delegate_->setPressed(-1, Button::none);
    viewport()->update();
    event->accept();
    // A click: released over the button it was pressed on.
    if (row == pressedRow && button == pressedButton)
        emit buttonClicked(row, button);
}

void SegmentRowsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click on a button is a second click, not a double click on the row.
    if (buttonAt(event->position().toPoint()).second != Button::none) {
        // Going through the press again arms the button, so the release that follows can emit
        // another buttonClicked.
        mousePressEvent(event);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void SegmentRowsView::leaveEvent(QEvent* event)
{
    setHover(-1, Button::none);
    QListView::leaveEvent(event);
}

void SegmentRowsView::dropEvent(QDropEvent* event)
{
    // Accepts only drags that began in this view and carry the model's own row format.
    if (!model_ || event->source() != this || !event->mimeData()->hasFormat(CutterSegmentListModel::rowsMimeType)) {
        event->ignore();
        return;
    }
    model_->moveSegments(CutterSegmentListModel::rowsOf(event->mimeData()),
                         dropDestination(event->position().toPoint()));
    // The rows are moved already; a move answer would have the view remove
    // the dragged rows afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // QListView::dropEvent is not called, so its closing work is done here: without it the view
    // could go on scrolling or stay in its dragging state.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

bool SegmentRowsView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Button button = buttonAt(help->pos()).second;
        if (button != Button::none)
            QToolTip::showText(help->globalPos(), CutterSegmentRowDelegate::toolTip(button), viewport());
        else
            QToolTip::hideText();
        // The event ends here in both cases, so the base view shows no tooltip of its own over a
        // row.
        return true;
    }
    return QListView::viewportEvent(event);
}
