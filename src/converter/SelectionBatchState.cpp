/*
 * Reduces a selection to one action: a ready item decides at once, so running ones count only when
 * none is ready, and an empty selection gives none.
 */
#include "converter/SelectionBatchState.h"

SelectionBatchState selectionBatchState(const VelkList<ConvertingItem>& list, const QSet<QUuid>& selection)
{
    bool running = false;
    for (const QUuid& id : selection) {
        const std::optional<ConvertingItem> item = list.item(id);
        if (!item)
            continue;
        if (item->state() == VelkTaskState::ready)
            return SelectionBatchState::convert;
        running = running || item->state() == VelkTaskState::waiting || item->state() == VelkTaskState::processing;
    }
    return running ? SelectionBatchState::stop : SelectionBatchState::none;
}
