/*
 * Checks waveformHitTest, which turns a point on the strip into the part of the waveform that a
 * drag there would take hold of. The fixture builds one scene of three segments whose times fall
 * on easily read x positions. A table then varies the selection, the current time and
 * hideUnselected, and compares the kind of target and, where a segment is expected, its id and
 * times. A second test covers strips without a usable scale and a selection that matches no
 * segment.
 */
#include "cutter/views/WaveformHitTest.h"

#include <gtest/gtest.h>

namespace {

using Kind = WaveformDragTarget::Kind;

// A strip 1000 points wide over 100 s: ten points a second.
class WaveformHitTestTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = CutterSegment::create("A", 10, 30);      // x 100 to 300
        b = CutterSegment::create("B", 25, 50);      // x 250 to 500, overlapping A
        d = CutterSegment::create("D", 80, 80.15);   // x 800 to 801.5
        scene.width = 1000;
        scene.totalDuration = 100;
        scene.segments = {a, b, d};
    }

    std::shared_ptr<CutterSegment> a;
    std::shared_ptr<CutterSegment> b;
    std::shared_ptr<CutterSegment> d;
    WaveformScene scene;
};

TEST_F(WaveformHitTestTable, FindsHandlesBodiesAndThePlayheadInThatOrder)
{
    struct Case
    {
        const char* what;
        std::shared_ptr<CutterSegment> selected;
        double currentTime;
        bool hide;
        QPointF point;
        Kind kind;
        std::shared_ptr<CutterSegment> segment;
    };
    // A's start handle is centred at x 100 and half of the height of 100 passed in, so 92, 42 is 8
    // points off both ways and still a hit. Time 60 puts the playhead at x 600: 605 is in reach,
    // 609 is not. At 801 both handles of D are in reach, and the start must win.
    const Case cases[] = {
        {"5 left of the start at mid height", a, 0, false, {95, 50}, Kind::startHandle, a},
        {"corner of the start handle's reach", a, 0, false, {92, 42}, Kind::startHandle, a},
        {"20 above mid height misses the handle", a, 0, false, {95, 30}, Kind::none, nullptr},
        {"20 above mid height inside the band", a, 0, false, {105, 30}, Kind::segmentBody, a},
        {"just right of the end", a, 0, false, {305, 55}, Kind::endHandle, a},
        {"inside the selected band", a, 0, false, {200, 10}, Kind::segmentBody, a},
        {"the selected one wins where two overlap", b, 0, false, {280, 10}, Kind::segmentBody, b},
        {"else the first in list order", nullptr, 0, false, {280, 10}, Kind::segmentBody, a},
        {"a short selection gives its start first", d, 0, false, {801, 50}, Kind::startHandle, d},
        {"segments before the playhead", nullptr, 40, false, {400, 10}, Kind::segmentBody, b},
        {"the playhead by horizontal distance", nullptr, 60, false, {605, 99}, Kind::seekHandle, nullptr},
        {"just out of the playhead's reach", nullptr, 60, false, {609, 50}, Kind::none, nullptr},
        {"a hidden segment is a miss", a, 0, true, {400, 10}, Kind::none, nullptr},
        {"a hidden segment hides the playhead", nullptr, 40, true, {400, 10}, Kind::none, nullptr},
        {"the shown segment is hit", b, 40, true, {400, 10}, Kind::segmentBody, b},
        {"the playhead outside every segment", nullptr, 60, true, {600, 10}, Kind::seekHandle, nullptr},
    };
    for (const Case& c : cases) {
        // Each row sets all three fields again, so no row depends on the one before it.
        scene.selection = c.selected ? std::optional<QUuid>(c.selected->id()) : std::nullopt;
        scene.currentTime = c.currentTime;
        scene.hideUnselected = c.hide;
        const WaveformDragTarget target = waveformHitTest(scene, c.point, 100);
        EXPECT_EQ(target.kind, c.kind) << c.what;
        // Rows with a null segment check the kind alone.
        if (c.segment) {
            EXPECT_EQ(target.segmentID, c.segment->id()) << c.what;
            EXPECT_EQ(target.initialStart, c.segment->startTime()) << c.what;
            EXPECT_EQ(target.initialEnd, c.segment->endTime()) << c.what;
        }
    }
}

TEST_F(WaveformHitTestTable, NothingIsHitWithoutATimelineOrThroughASelectionOfNoSegment)
{
    scene.selection = a->id();
    // At the normal scale 200, 50 lies inside the selected A, so only the zero or negative size
    // can turn it into a miss.
    for (auto [width, duration] : {std::pair(0.0, 100.0), std::pair(1000.0, 0.0), std::pair(-5.0, 100.0)}) {
        scene.width = width;
        scene.totalDuration = duration;
        EXPECT_EQ(waveformHitTest(scene, {200, 50}, 100).kind, Kind::none);
    }
    scene.width = 1000;
    scene.totalDuration = 100;
    // A fresh id matches none of the segments; with A selected the same point would hit its start
    // handle.
    scene.selection = QUuid::createUuid();
    EXPECT_EQ(waveformHitTest(scene, {95, 50}, 100).kind, Kind::none);
}

} // namespace
