#pragma once

#include "uikit/VelkDeleteCommand.h"

#include <QListView>

// A list of the program's tools whose selection the desktop's delete command
// deletes (the Delete key while it has the focus, the Edit menu's "Delete"):
// it asks its owner to delete through deleteRequested(), and once the owner
// has, selects the row that now stands where the first deleted one stood (the
// last row when the deleted ones were at the end), so that the next Delete
// goes on down the list. Where the owner has selected a row itself, that
// selection stays.
class VelkDeletingListView : public QListView, public VelkDeleteTarget
{
    Q_OBJECT

public:
    explicit VelkDeletingListView(QWidget* parent = nullptr);

    bool canDeleteSelection() const override;
    void deleteSelection() override;

signals:
    void deleteRequested();

protected:
    bool event(QEvent* event) override;
};
