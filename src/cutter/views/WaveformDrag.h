#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/views/WaveformHitTest.h"
#include "uikit/VelkBinding.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

// One drag on the waveform strip, from press to release: it decides at the
// press what it acts on and then, at every movement, moves that edge, moves
// that segment or moves the playhead.
//
// The segments are edited in place (they are the objects the list holds),
// and each edit writes the list back through the binding, so that the item
// announces it and the project counts as modified; a plain click on a
// segment counts as such an edit. A press on a segment selects it, a press
// on nothing clears the selection and seeks; presses on a handle or on the
// playhead leave the selection alone.
//
// Edges move by increments: each event moves the edge by the time the
// pointer travelled since the previous one, within the edge's limits (at
// least CutterSegment::minSegmentDuration from the other edge, inside the
// file), so after a limit the edge follows the pointer back at once. A whole
// segment moves by the time travelled since the press, from its times at the
// press: at the start of the file it keeps its length, at the end its end
// stops and it shortens, and moving back restores it. Other segments are
// never looked at; segments may overlap.
class WaveformDrag
{
public:
    using SeekAction = std::function<void(double time)>;

    // What the strip looks like at the moment of an event. The segments and
    // the selection are read from the bindings.
    struct Frame
    {
        double width = 0;
        double totalDuration = 0;
        double currentTime = 0;
        bool hideUnselected = false;
    };

    WaveformDrag(VelkBinding<CutterSegmentList> segments, VelkBinding<std::optional<QUuid>> selection,
                 SeekAction onSeek);

    // Every event of the drag, the press included, with the pointer in the
    // strip's coordinates (origin top left, y downward).
    void changed(QPointF location, const Frame& frame);
    // The release: back to rest. Nothing is written.
    void ended();

    const WaveformDragTarget& target() const { return target_; }
    bool isSeeking() const { return isSeeking_; }
    bool isIdle() const { return target_.kind == WaveformDragTarget::Kind::none && !isSeeking_; }

private:
    WaveformScene scene(const Frame& frame) const;
    std::shared_ptr<CutterSegment> segmentWithID(const QUuid& id) const;
    void writeBack(const std::shared_ptr<CutterSegment>& segment);

    VelkBinding<CutterSegmentList> segments_;
    VelkBinding<std::optional<QUuid>> selection_;
    SeekAction onSeek_;

    WaveformDragTarget target_;
    std::shared_ptr<CutterSegment> segment_;
    double initialX_ = 0;
    bool isSeeking_ = false;
};
