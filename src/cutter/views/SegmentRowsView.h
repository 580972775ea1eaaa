#pragma once

#include "cutter/views/CutterSegmentRowDelegate.h"
#include "uikit/VelkDeletingListView.h"

class CutterSegmentListModel;

// The rows of the segment list: single selection, rows reordered by
// dragging, and the buttons each row draws. A press on a row's button is the
// button's alone: it neither selects the row nor starts a drag. The Delete
// key and the Edit menu's "Delete" ask to delete the selected row's segment
// while the rows have the focus.
class SegmentRowsView : public VelkDeletingListView
{
    Q_OBJECT

public:
    using Button = CutterSegmentRowDelegate::Button;

    explicit SegmentRowsView(QWidget* parent = nullptr);

    void setSegmentModel(CutterSegmentListModel* model);
    CutterSegmentListModel* segmentModel() const { return model_; }

    // Where a drop at a point of the viewport puts the dragged rows: in front
    // of the row under it when the point is in that row's upper half, else
    // behind it; at the end below the last row.
    int dropDestination(QPoint point) const;
    // The button of a row at a point of the viewport, if any.
    std::pair<int, Button> buttonAt(QPoint point) const;
    QRect buttonRect(int row, Button button) const;

signals:
    void buttonClicked(int row, CutterSegmentRowDelegate::Button button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setHover(int row, Button button);

    CutterSegmentListModel* model_ = nullptr;
    CutterSegmentRowDelegate* delegate_;
    int pressedRow_ = -1;
    Button pressedButton_ = Button::none;
};
