#pragma once

// Where a typed start or end of a segment lands. The views that edit times
// keep a segment at least CutterSegment::minSegmentDuration long; the model
// itself accepts anything.
namespace SegmentTimeLimits {

// The property strip: a start at most the end minus the shortest length,
// then at least 0 (so a segment whose end lies below the shortest length
// starts at 0). Not a number gives 0.
double limitedStart(double value, double endTime);
// The property strip: an end at least the start plus the shortest length,
// then at most the file's length (which wins when both cannot hold). Not a
// number gives the file's length.
double limitedEnd(double value, double startTime, double totalDuration);

// The editor sheet's Save: a start below 0 (or not a number) becomes 0; no
// upper bound.
double savedStart(double value);
// The editor sheet's Save: an end below the start plus the shortest length
// (or not a number) becomes that; no upper bound.
double savedEnd(double value, double startTime);

} // namespace SegmentTimeLimits
