/*
 * Mirrors the item's selection in both directions: the item's signal drives setSelection(), and
 * every selectionChanged runs writeBackLater(), which stops the circle once both sides are equal.
 */
#include "cutter/views/CutterEditorSelection.h"

#include "core/Published.h"

#include <QTimer>

CutterEditorSelection::CutterEditorSelection(const std::shared_ptr<CutterItem>& item, QObject* parent)
    : QObject(parent)
    , item_(item.get())
    , selection_(item->selectedSegmentID())
{
    connect(item.get(), &CutterItem::selectedSegmentIDChanged, this, &CutterEditorSelection::setSelection);
    connect(this, &CutterEditorSelection::selectionChanged, this, &CutterEditorSelection::writeBackLater);
}

void CutterEditorSelection::setSelection(const std::optional<QUuid>& selection)
{
    Published::set(this, selection_, selection, &CutterEditorSelection::selectionChanged);
}

VelkBinding<std::optional<QUuid>> CutterEditorSelection::binding()
{
    return VelkBinding<std::optional<QUuid>>::of(this, &CutterEditorSelection::selection,
                                                 &CutterEditorSelection::setSelection,
                                                 &CutterEditorSelection::selectionChanged);
}

void CutterEditorSelection::writeBackLater()
{
    if (!item_ || item_->selectedSegmentID() == selection_)
        return;
    // The value is captured now, so a later change of selection_ does not alter this write. The
    // timer is dropped if this object is destroyed first, and the item, which is not owned, is
    // checked again when it fires.
    QTimer::singleShot(0, this, [this, selection = selection_] {
        if (item_)
            item_->setSelectedSegmentID(selection);
    });
}
