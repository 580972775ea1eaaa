/*
 * Carries one pointer drag from press to release. The first changed() call picks a target by hit
 * test, and that call and the later ones act on it until ended() clears it. isIdle() is what marks
 * the first call, so a drag that is not ended would make the next press continue with the old
 * target. Edits change the shared segment object first and then set the list in its binding, while
 * seeking only calls onSeek_.
 */
#include "cutter/views/WaveformDrag.h"

#include "cutter/views/SegmentListEdits.h"

#include <algorithm>

WaveformDrag::WaveformDrag(VelkBinding<CutterSegmentList> segments, VelkBinding<std::optional<QUuid>> selection,
                           SeekAction onSeek)
    : segments_(std::move(segments)), selection_(std::move(selection)), onSeek_(std::move(onSeek))
{
}

// Reads the bindings anew at each event, so a hit test sees the list and selection as they are
// now.
WaveformScene WaveformDrag::scene(const Frame& frame) const
{
    WaveformScene scene;
    scene.width = frame.width;
    scene.totalDuration = frame.totalDuration;
    scene.currentTime = frame.currentTime;
    scene.hideUnselected = frame.hideUnselected;
    scene.segments = segments_.get();
    scene.selection = selection_.get();
    return scene;
}

std::shared_ptr<CutterSegment> WaveformDrag::segmentWithID(const QUuid& id) const
{
    const CutterSegmentList segments = segments_.get();
    const qsizetype index = SegmentListEdits::indexOf(segments, id);
    return index < 0 ? nullptr : segments[index];
}

// Finds the segment by its ID each time, since its position in the list may have changed since the
// press.
void WaveformDrag::writeBack(const std::shared_ptr<CutterSegment>& segment)
{
    CutterSegmentList segments = segments_.get();
    const qsizetype index = SegmentListEdits::indexOf(segments, segment->id());
    // A segment that left the list during the drag is not put back.
    if (index < 0)
        return;
    segments[index] = segment;
    segments_.set(segments);
}

void WaveformDrag::changed(QPointF location, const Frame& frame)
{
    using Kind = WaveformDragTarget::Kind;
    const WaveformScene now = scene(frame);
    if (!now.hasTimeline())
        return;
    const double x = location.x();

    // The press does not stop here: it runs on into the code below, where a segment or handle is
    // handled with a delta of 0.
    if (isIdle()) {
        target_ = waveformHitTest(now, location, WaveformScene::height);
        initialX_ = x;
        switch (target_.kind) {
        case Kind::segmentBody:
            selection_.set(target_.segmentID);
            segment_ = segmentWithID(target_.segmentID);
            break;
        case Kind::startHandle:
        case Kind::endHandle:
            segment_ = segmentWithID(target_.segmentID);
            break;
        case Kind::none:
            selection_.set(std::nullopt);
            // The target's kind stays none for a press on nothing, so this flag alone keeps the
            // drag from looking idle at the next event.
            isSeeking_ = true;
            break;
        case Kind::seekHandle:
            isSeeking_ = true;
            break;
        }
    }

    if (isSeeking_) {
        onSeek_(now.clampedTime(x));
        return;
    }
    if (!segment_)
        return;

    // This copy keeps the segment alive even if something reacting to the write calls ended(),
    // which resets segment_.
    const std::shared_ptr<CutterSegment> segment = segment_;
    const double delta = now.clampedTime(x) - now.clampedTime(initialX_);
    const double shortest = CutterSegment::minSegmentDuration;
    switch (target_.kind) {
    case Kind::startHandle:
        // The limit at 0 is applied last, so it wins when the end lies closer to 0 than the
        // shortest length.
        segment->setStartTime(std::max(0.0, std::min(segment->startTime() + delta, segment->endTime() - shortest)));
        writeBack(segment);
        // The next delta counts from here; otherwise travel already added to the edge would be
        // added again.
        initialX_ = x;
        break;
    case Kind::endHandle:
        segment->setEndTime(
            std::min(now.totalDuration, std::max(segment->endTime() + delta, segment->startTime() + shortest)));
        writeBack(segment);
        initialX_ = x;
        break;
    case Kind::segmentBody: {
        // initialX_ stays at the press here, so delta is the whole travel. In a file of length 10,
        // a segment from 2 to 5 moved by 6 becomes 8 to 10, and moved by -3 it becomes 0 to 3.
        const double start = std::max(0.0, target_.initialStart + delta);
        segment->setStartTime(start);
        segment->setEndTime(std::min(now.totalDuration, start + (target_.initialEnd - target_.initialStart)));
        writeBack(segment);
        break;
    }
    case Kind::seekHandle:
        onSeek_(now.clampedTime(x));
        break;
    case Kind::none:
        break;
    }
}

void WaveformDrag::ended()
{
    // Both target_ and isSeeking_ have to be cleared for isIdle() to hold again.
    target_ = {};
    segment_.reset();
    initialX_ = 0;
    isSeeking_ = false;
}
