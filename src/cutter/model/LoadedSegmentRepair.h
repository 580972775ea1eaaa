#pragma once

#include "cutter/model/CutterItemRecord.h"

#include <QList>

#include <QtGlobal>

// What opening a project mends in its segments before anyone sees them. A
// project file is written by hand or by another version as often as by this
// program: two segments sharing an id would be deleted and selected as one,
// and a volume far beyond the editor's slider would reach ffmpeg as
// thousands of decibels of noise.
namespace LoadedSegmentRepair {

struct Result
{
    // Segments that repeated the id of an earlier segment and got a new one.
    qsizetype freshIds = 0;
    // Segments whose volume or fade lengths were brought into range.
    qsizetype valuesInRange = 0;

    bool mendedAnything() const { return freshIds > 0 || valuesInRange > 0; }
};

// The volume brought into 0 to CutterSegment::maximumVolume (not a number: 1,
// unchanged) and the fade lengths to finite values of 0 or more (not a
// number: the default length). True when anything changed.
bool bringIntoRange(CutterSegmentRecord& segment);

// Every segment whose id repeats an earlier one's, in list order, given a new
// id; the first keeps the id, so a selection of it stays where it was.
// Answers how many were given one.
qsizetype giveRepeatedIdsNewOnes(QList<CutterSegmentRecord>& segments);

// Both, on the item's segments. Runs wherever the record was decoded: it
// makes no object.
Result mend(CutterItemRecord& item);

} // namespace LoadedSegmentRepair
