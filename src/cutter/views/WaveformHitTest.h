#pragma once

#include "cutter/views/WaveformScene.h"

#include <QPointF>
#include <QUuid>

// What a press on the waveform strip takes hold of.
struct WaveformDragTarget
{
    enum class Kind {
        // The start edge of the selected segment.
        startHandle,
        // Its end edge.
        endHandle,
        // A whole segment, with its times at the press.
        segmentBody,
        // Nothing; also the resting value between drags.
        none,
        // The playhead.
        seekHandle,
    };

    Kind kind = Kind::none;
    QUuid segmentID;
    double initialStart = 0;
    double initialEnd = 0;

    bool operator==(const WaveformDragTarget&) const = default;
};

// The hit order: the selected segment's start handle, then its end handle
// (each reaching handleRadius around the edge horizontally and around the
// middle of the strip vertically), then its band; then the first segment in
// list order whose band holds x (with unselected segments hidden, one of
// those is a miss that also skips the playhead); then the playhead (by
// horizontal distance alone); else nothing. Nothing at all without a
// timeline.
WaveformDragTarget waveformHitTest(const WaveformScene& scene, QPointF point, double stripHeight);
