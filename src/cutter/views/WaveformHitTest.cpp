/*
 * Turns a press into the thing it takes hold of, testing the scene's parts in turn and returning
 * at the first match. Positions come from the scene's own x(), and a matched segment's id and
 * times are copied into the result, so the target holds no pointer into the scene.
 */
#include "cutter/views/WaveformHitTest.h"

#include <cmath>

namespace {

WaveformDragTarget target(WaveformDragTarget::Kind kind, const CutterSegment& segment)
{
    return {kind, segment.id(), segment.startTime(), segment.endTime()};
}

} // namespace

WaveformDragTarget waveformHitTest(const WaveformScene& scene, QPointF point, double stripHeight)
{
    using Kind = WaveformDragTarget::Kind;
    // Must come first: x() divides by totalDuration.
    if (!scene.hasTimeline())
        return {};
    const double x = point.x();
    const double r = WaveformScene::handleRadius;
    const bool atHandleHeight = std::abs(point.y() - stripHeight / 2) <= r;

    if (const std::shared_ptr<CutterSegment> selected = scene.selectedSegment()) {
        const double x1 = scene.x(selected->startTime());
        const double x2 = scene.x(selected->endTime());
        // Start before end decides short segments: with edges at 100 and 106, a press at 105 is
        // within 8 of both and takes the start.
        if (std::abs(x - x1) <= r && atHandleHeight)
            return target(Kind::startHandle, *selected);
        if (std::abs(x - x2) <= r && atHandleHeight)
            return target(Kind::endHandle, *selected);
        if (x1 <= x && x <= x2)
            return target(Kind::segmentBody, *selected);
    }

    for (const std::shared_ptr<CutterSegment>& segment : scene.segments) {
        if (scene.x(segment->startTime()) <= x && x <= scene.x(segment->endTime())) {
            // A hidden segment cannot be hit, and it keeps the playhead from
            // being hit through it.
            if (scene.hideUnselected && !scene.isSelected(*segment))
                return {};
            return target(Kind::segmentBody, *segment);
        }
    }

    if (std::abs(x - scene.x(scene.currentTime)) <= r)
        return {Kind::seekHandle, {}, 0, 0};
    return {};
}
