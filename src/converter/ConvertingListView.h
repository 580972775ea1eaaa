#pragma once

#include "converter/ConvertingRowLayout.h"
#include "uikit/VelkDeletingListView.h"

#include <QPersistentModelIndex>
#include <QUuid>

#include <optional>

class ConvertingListModel;

// The converter's list: rows drawn by ConvertingItemDelegate, several
// selectable at once (Ctrl and Shift as usual). A press on one of a row's
// buttons presses that button and leaves the selection alone; the button
// acts when the pointer is released over it, and only while it is enabled.
// Delete and Backspace ask to remove the selection; so does the Edit menu's
// "Delete" while the list has the focus.
class ConvertingListView : public VelkDeletingListView
{
    Q_OBJECT

public:
    explicit ConvertingListView(QWidget* parent = nullptr);

    // The button's place in the viewport, for the row of that item.
    std::optional<QRect> buttonRect(const QUuid& id, RowButton button) const;

signals:
    void buttonClicked(const QUuid& id, RowButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Press
    {
        QPersistentModelIndex index;
        RowButton button;
    };

    const ConvertingListModel* listModel() const;
    std::optional<Press> pressAt(const QPoint& point) const;

    std::optional<Press> pressed_;
};
