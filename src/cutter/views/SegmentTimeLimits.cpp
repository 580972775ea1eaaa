/*
 * Limits typed segment times by plain comparisons, ordered so that the last one applied wins when
 * two limits conflict.
 */
#include "cutter/views/SegmentTimeLimits.h"

#include "cutter/model/CutterSegment.h"

#include <cmath>

namespace SegmentTimeLimits {

double limitedStart(double value, double endTime)
{
    // Must come first: std::fmin ignores a NaN and would return the other argument, placing the
    // start near the end.
    if (std::isnan(value))
        return 0;
    const double capped = std::fmin(value, endTime - CutterSegment::minSegmentDuration);
    return capped >= 0 ? capped : 0;
}

double limitedEnd(double value, double startTime, double totalDuration)
{
    if (std::isnan(value))
        return totalDuration;
    const double shortest = startTime + CutterSegment::minSegmentDuration;
    const double raised = value > shortest ? value : shortest;
    return raised < totalDuration ? raised : totalDuration;
}

double savedStart(double value)
{
    return value >= 0 ? value : 0;
}

double savedEnd(double value, double startTime)
{
    const double shortest = startTime + CutterSegment::minSegmentDuration;
    // Comparisons with NaN are false, so it falls to the shortest end without a separate check.
    return shortest <= value ? value : shortest;
}

} // namespace SegmentTimeLimits
