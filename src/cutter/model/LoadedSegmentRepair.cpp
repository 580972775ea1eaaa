#include "cutter/model/LoadedSegmentRepair.h"

#include "cutter/model/CutterSegment.h"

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

bool bringIntoRange(CutterSegmentRecord& segment)
{
    bool changed = false;
    const auto mend = [&changed](double& value, double mended) {
        // Compared bit for bit, so that a NaN counts as changed.
        if (std::isnan(value) || value != mended) {
            value = mended;
            changed = true;
        }
    };
    mend(segment.volume, volumeInRange(segment.volume));
    mend(segment.fadeInDuration, fadeLengthInRange(segment.fadeInDuration));
    mend(segment.fadeOutDuration, fadeLengthInRange(segment.fadeOutDuration));
    return changed;
}

qsizetype giveRepeatedIdsNewOnes(QList<CutterSegmentRecord>& segments)
{
    QSet<QUuid> seen;
    seen.reserve(segments.size());
    qsizetype replaced = 0;
    for (CutterSegmentRecord& segment : segments) {
        if (!seen.contains(segment.id)) {
            seen.insert(segment.id);
            continue;
        }
        segment.id = QUuid::createUuid();
        seen.insert(segment.id);
        ++replaced;
    }
    return replaced;
}

Result mend(CutterItemRecord& item)
{
    Result result;
    result.freshIds = giveRepeatedIdsNewOnes(item.segments);
    for (CutterSegmentRecord& segment : item.segments) {
        if (bringIntoRange(segment))
            ++result.valuesInRange;
    }
    return result;
}

} // namespace LoadedSegmentRepair
