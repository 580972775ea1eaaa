#include "cutter/model/LoadedSegmentRepair.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace LoadedSegmentRepair {

namespace {

double volumeInRange(double volume)
{
    if (std::isnan(volume))
        return 1.0;
    return std::clamp(volume, 0.0, CutterSegment::maximumVolume);
}

double fadeLengthInRange(double length)
{
    if (std::isnan(length))
        return CutterSegment::defaultFadeDuration;
    // Any length past the segment's end fades over the whole segment; the
    // largest finite one keeps that meaning and can still be saved.
    return std::clamp(length, 0.0, std::numeric_limits<double>::max());
}

} // namespace

bool bringIntoRange(CutterSegment& segment)
{
    bool changed = false;
    const auto mend = [&changed, &segment](double value, double mended, void (CutterSegment::*set)(double)) {
        // Compared bit for bit, so that a NaN counts as changed.
        if (std::isnan(value) || value != mended) {
            (segment.*set)(mended);
            changed = true;
        }
    };
    mend(segment.volume(), volumeInRange(segment.volume()), &CutterSegment::setVolume);
    mend(segment.fadeInDuration(), fadeLengthInRange(segment.fadeInDuration()), &CutterSegment::setFadeInDuration);
    mend(segment.fadeOutDuration(), fadeLengthInRange(segment.fadeOutDuration()), &CutterSegment::setFadeOutDuration);
    return changed;
}

qsizetype giveRepeatedIdsNewOnes(CutterSegmentList& segments)
{
    QSet<QUuid> seen;
    qsizetype replaced = 0;
    for (std::shared_ptr<CutterSegment>& segment : segments) {
        if (!seen.contains(segment->id())) {
            seen.insert(segment->id());
            continue;
        }
        segment = segment->copyWithNewId();
        seen.insert(segment->id());
        ++replaced;
    }
    return replaced;
}

Result mend(CutterItem& item)
{
    Result result;
    CutterSegmentList segments = item.segments();
    result.freshIds = giveRepeatedIdsNewOnes(segments);
    if (result.freshIds > 0)
        item.setSegments(segments);
    for (const std::shared_ptr<CutterSegment>& segment : std::as_const(segments)) {
        if (bringIntoRange(*segment))
            ++result.valuesInRange;
    }
    return result;
}

} // namespace LoadedSegmentRepair
