#pragma once

#include "cutter/model/CutterItem.h"

#include <QList>
#include <QUuid>

#include <memory>
#include <optional>

// What the segment list does to the segments it is given, apart from its
// owner's actions.
namespace SegmentListEdits {

// The position of the first segment with the id, or -1.
qsizetype indexOf(const CutterSegmentList& segments, const QUuid& id);

// The list with the segments at `rows` moved in front of the segment at
// `destination`, a position counted in the list before the move
// (destination = size moves them to the end); moved segments keep their
// order. Rows outside the list are left out; the segment objects are the
// same ones.
CutterSegmentList moved(const CutterSegmentList& segments, QList<qsizetype> rows, qsizetype destination);

// Copies the sound settings of the segment at `index` (volume, fade-in on and
// length, fade-out on and length, in that order, each read right before it
// is written) to every segment, that one included. Labels, times, the order
// and the selection stay. Nothing happens when `index` names no segment, as
// when the list shrank after the row was shown.
void applyEffectsToAll(const CutterSegmentList& segments, qsizetype index);

// The segment the delete command removes: the first with the selected id;
// nothing without a selection or when no segment has it.
std::shared_ptr<CutterSegment> deleteTarget(const CutterSegmentList& segments,
                                            const std::optional<QUuid>& selection);

} // namespace SegmentListEdits
