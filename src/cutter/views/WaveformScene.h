#pragma once

#include "cutter/model/CutterItem.h"

#include <QUuid>

#include <algorithm>

#include <memory>
#include <optional>

// What the waveform strip shows at one moment, and its one rule between time
// and position: no zoom, no scrolling, the whole file spans the whole width,
// so a time t lies at x = t / totalDuration × width.
struct WaveformScene
{
    // The strip's height, in points; the handles' hit zone is centred on half of it.
    static constexpr double height = 100;
    // Reach of the edge handles and of the playhead, in points.
    static constexpr double handleRadius = 8;

    double width = 0;
    double totalDuration = 0;
    CutterSegmentList segments;
    std::optional<QUuid> selection;
    double currentTime = 0;
    // Only the selected segment is drawn and can be hit.
    bool hideUnselected = false;

    // Without a width or a duration the strip shows the envelope alone and
    // takes no gesture.
    bool hasTimeline() const { return width > 0 && totalDuration > 0; }
    double x(double time) const { return time / totalDuration * width; }
    // The time under x, within 0 and the file's length.
    double clampedTime(double x) const
    {
        const double time = std::min(totalDuration, x / width * totalDuration);
        return time < 0 ? 0 : time;
    }
    bool isSelected(const CutterSegment& segment) const { return selection && *selection == segment.id(); }
    // The first segment with the selected id.
    std::shared_ptr<CutterSegment> selectedSegment() const
    {
        for (const std::shared_ptr<CutterSegment>& segment : segments) {
            if (isSelected(*segment))
                return segment;
        }
        return nullptr;
    }
};
