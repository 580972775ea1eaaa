#pragma once

#include "converter/ConvertingItem.h"
#include "core/VelkList.h"

#include <QSet>
#include <QUuid>

// What the converter's batch button does for a selection: convert when a
// selected item is ready, else stop when one waits or converts, else nothing
// (every selected item is complete, or none is in the list).
enum class SelectionBatchState { convert, stop, none };

SelectionBatchState selectionBatchState(const VelkList<ConvertingItem>& list, const QSet<QUuid>& selection);
