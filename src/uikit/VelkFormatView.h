#pragma once

#include "services/media/VelkMediaFormat.h"
#include "uikit/VelkBinding.h"
#include "uikit/VelkFormatAction.h"
#include "uikit/VelkFormatRow.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QPushButton;
class VelkFormatEditor;
class VelkPullDownBox;

// The output-format sheet's content: one row per setting that the format
// shows (see VelkFormatRows), each a title and a pull-down box, then "Apply
// to all" (when asked for), "Cancel" and "OK". Every pick is written straight
// into the caller's format, with the editor's rules; the sheet keeps no copy.
// Each button lowers the flag, then tells the caller which one it was; "OK"
// is the default. The sheet opens with the first box in the focus; Tab goes
// down the boxes of the rows shown, then along the buttons.
class VelkFormatView : public QWidget
{
    Q_OBJECT

public:
    using ActionHandler = std::function<void(VelkFormatAction)>;

    VelkFormatView(VelkBinding<VelkMediaFormat> format, VelkBinding<bool> isPresented, bool showApplyToAll,
                   ActionHandler onAction, QWidget* parent = nullptr);

    // The row's line (title and box), shown or hidden, and its box.
    QWidget* row(VelkFormatRow row) const;
    VelkPullDownBox* box(VelkFormatRow row) const;
    // The rows shown, top to bottom.
    QList<VelkFormatRow> shownRows() const;

    QPushButton* applyToAllButton() const;
    QPushButton* cancelButton() const;
    QPushButton* okButton() const;

    // What one of the buttons does: the flag down, then the caller told.
    static void close(const VelkBinding<bool>& isPresented, const ActionHandler& onAction, VelkFormatAction action);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QList<QWidget*> boxesThenButtons() const;

    VelkFormatEditor* editor_;
    QHash<VelkFormatRow, QWidget*> rows_;
    QHash<VelkFormatRow, VelkPullDownBox*> boxes_;
    QList<VelkFormatRow> order_;
    QPushButton* applyToAll_;
    QPushButton* cancel_;
    QPushButton* ok_;
};
