/*
 * Feeds bare points to the drag logic of the waveform strip, without a widget, and checks the
 * segments, the selection and the seek times that result. The first point of a drag picks its
 * target: an edge of the selected segment, a segment's body, the playhead or nothing. Later points
 * act on that target until ended() resets it, so each drag must be closed before the next press.
 * The drag reaches the item through two bindings and reports seeks to a callback that collects
 * them.
 */
#include "cutter/views/CutterItemBindings.h"
#include "cutter/views/WaveformDrag.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using Kind = WaveformDragTarget::Kind;

// Drags on a strip 1000 points wide over a 100 s file: ten points a second.
// The selected segment S lies from 10 to 20 s (x 100 to 200), O from 40 to
// 60 s (x 400 to 600).
class WaveformDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VelkMediaInfo info;
        info.format.duration = 100;
        item = CutterItem::create(QUrl::fromLocalFile("/tmp/take.wav"), info);
        s = CutterSegment::create("S", 10, 20);
        o = CutterSegment::create("O", 40, 60);
        item->setSegments({s, o});
        item->setSelectedSegmentID(s->id());
        drag = std::make_unique<WaveformDrag>(CutterItemBindings::segments(item.get()).list,
                                              CutterItemBindings::selectedSegmentID(item.get()),
                                              [this](double time) { seeks << time; });
    }

    // One drag: the press, then each further point, then the release.
    void dragAlong(std::initializer_list<QPointF> points)
    {
        for (const QPointF& point : points)
            drag->changed(point, frame);
        drag->ended();
    }
    void press(QPointF point) { drag->changed(point, frame); }
    // The body tests press at a height of 10 and move at 50, so the target must stay the one
    // chosen at the press, whatever the height does later.
    void moveTo(double x) { drag->changed({x, 50}, frame); }

    void expectSeeks(const QList<double>& expected) const
    {
        // Stops here on a different count, so that the loop does not read past the end of the
        // expected list.
        ASSERT_EQ(seeks.size(), expected.size());
        for (qsizetype i = 0; i < seeks.size(); ++i)
            EXPECT_NEAR(seeks[i], expected[i], 1e-9) << i;
    }

    std::pair<double, double> times(const std::shared_ptr<CutterSegment>& segment) const
    {
        return {segment->startTime(), segment->endTime()};
    }

    std::shared_ptr<CutterItem> item;
    std::shared_ptr<CutterSegment> s;
    std::shared_ptr<CutterSegment> o;
    std::unique_ptr<WaveformDrag> drag;
    // currentTime 0 puts the playhead at x 0, away from the presses on segments. A test that needs
    // another frame changes it before pressing.
    WaveformDrag::Frame frame{1000, 100, 0, false};
    QList<double> seeks;
};

TEST_F(WaveformDragTest, EdgesStopAtTheirLimitsAndFollowThePointerBackAtOnce)
{
    struct Step
    {
        double x;
        double start;
        double end;
    };
    struct Case
    {
        const char* what;
        QPointF press;
        QList<Step> steps;
    };
    // Edges move by the distance since the previous point, from where they stopped. In the first
    // case x 250 asks for 25 s and stops at 19.9; x 240 is 1 s back and gives 18.9, though the
    // pointer is still right of the end. Points outside the strip count as its edge: in the third
    // case, going from -100 to 30 moves the start by 3 s, not 13.
    const Case cases[] = {
        {"start to the right stops 0.1 s before the end, comes back by the distance moved",
         {100, 50},
         {{150, 15, 20}, {250, 19.9, 20}, {240, 18.9, 20}, {100, 4.9, 20}}},
        {"end to the left stops 0.1 s after the start", {200, 50}, {{50, 10, 10.1}, {60, 10, 11.1}}},
        {"start stops at 0", {100, 50}, {{-50, 0, 20}, {-100, 0, 20}, {30, 3, 20}}},
        {"end stops at the file's end", {200, 50}, {{1500, 10, 100}, {950, 10, 95}}},
    };
    for (const Case& c : cases) {
        // The previous case left the segment changed, while the expected values count from 10 to
        // 20 s.
        s->setStartTime(10);
        s->setEndTime(20);
        press(c.press);
        for (const Step& step : c.steps) {
            moveTo(step.x);
            EXPECT_NEAR(s->startTime(), step.start, 1e-9) << c.what << " at " << step.x;
            EXPECT_NEAR(s->endTime(), step.end, 1e-9) << c.what << " at " << step.x;
        }
        drag->ended();
        EXPECT_EQ(times(o), std::make_pair(40.0, 60.0)) << c.what;
    }
    EXPECT_TRUE(seeks.isEmpty());
}

TEST_F(WaveformDragTest, ABodyMovesFromItsPressTimesKeepingItsLengthAtTheStartAndShorteningAtTheEnd)
{
    press({150, 10});
    EXPECT_EQ(drag->target().kind, Kind::segmentBody);
    moveTo(0); // 15 s to the left of the press
    EXPECT_EQ(times(s), std::make_pair(0.0, 10.0));
    // Bodies, unlike edges, are placed from their times at the press: 100 points right of it is 10
    // s, so 20 to 30. Adding the 25 s since the last point would give 25 to 35.
    moveTo(250);
    EXPECT_EQ(times(s), std::make_pair(20.0, 30.0));
    // The start goes to 10 + 85 = 95, but the end would be 105 and is held at 100, leaving 5 s.
    moveTo(1000); // 85 s to the right: the end stops, the start goes on
    EXPECT_EQ(times(s), std::make_pair(95.0, 100.0));
    moveTo(2000); // beyond the strip counts as its right edge
    EXPECT_EQ(times(s), std::make_pair(95.0, 100.0));
    moveTo(900); // back: the length returns
    EXPECT_EQ(times(s), std::make_pair(85.0, 95.0));
    drag->ended();
}

TEST_F(WaveformDragTest, SegmentsMayBeDraggedAcrossEachOther)
{
    dragAlong({{150, 10}, {450, 10}}); // S's body onto O
    EXPECT_EQ(times(s), std::make_pair(40.0, 50.0));
    // S now ends at x 500, in the middle of O. The press there must take the edge of the selected
    // S rather than O's body; 150 points then add 15 s.
    dragAlong({{500, 50}, {650, 50}}); // S's end past O's
    EXPECT_EQ(times(s), std::make_pair(40.0, 65.0));
    EXPECT_EQ(times(o), std::make_pair(40.0, 60.0));
    EXPECT_EQ(item->segments(), (CutterSegmentList{s, o}));
}

TEST_F(WaveformDragTest, APressOnNothingClearsTheSelectionAndScrubsWithinTheFile)
{
    QSignalSpy segmentWrites(item.get(), &CutterItem::segmentsChanged);
    press({700, 10});
    EXPECT_FALSE(item->selectedSegmentID().has_value());
    moveTo(-100);
    moveTo(2000);
    moveTo(250);
    drag->ended();
    // The press alone already seeks, to 70. The points outside the strip give 0 and 100, the ends
    // of the file.
    expectSeeks({70, 0, 100, 25});
    EXPECT_EQ(segmentWrites.count(), 0);
    EXPECT_EQ(times(s), std::make_pair(10.0, 20.0));
}

TEST_F(WaveformDragTest, ThePlayheadScrubsWithoutTouchingTheSelection)
{
    frame.currentTime = 75; // x 750
    // Five points beside the playhead still grabs it. The seek goes to the pointer, 75.5, without
    // keeping that offset.
    press({755, 90});
    EXPECT_EQ(drag->target().kind, Kind::seekHandle);
    moveTo(760);
    drag->ended();
    expectSeeks({75.5, 76});
    EXPECT_EQ(item->selectedSegmentID(), s->id());
}

TEST_F(WaveformDragTest, APlainClickOnABandSelectsItAndWritesItsUnchangedTimesAndTheList)
{
    // The spies are made after the setup, so its writes are not counted.
    QSignalSpy segmentWrites(item.get(), &CutterItem::segmentsChanged);
    QSignalSpy selections(item.get(), &CutterItem::selectedSegmentIDChanged);
    QSignalSpy startWrites(o.get(), &CutterSegment::startTimeChanged);
    dragAlong({{500, 10}});
    EXPECT_EQ(item->selectedSegmentID(), o->id());
    EXPECT_EQ(times(o), std::make_pair(40.0, 60.0));
    // The times are the same as before, yet they are written: a press without movement goes
    // through the same write as a move.
    EXPECT_EQ(startWrites.count(), 1);
    EXPECT_EQ(segmentWrites.count(), 1);
    // Pressing the selected one selects it again.
    dragAlong({{500, 10}});
    EXPECT_EQ(selections.count(), 2);
}

TEST_F(WaveformDragTest, TwoDragsInARowHitTestAfresh)
{
    dragAlong({{500, 10}, {510, 10}}); // O's body
    EXPECT_TRUE(drag->isIdle());
    // If the target of the first drag were kept, this would move O again instead of selecting and
    // moving S by 1 s.
    dragAlong({{150, 10}, {160, 10}}); // then S's body
    EXPECT_EQ(item->selectedSegmentID(), s->id());
    EXPECT_EQ(times(s), std::make_pair(11.0, 21.0));
    EXPECT_EQ(times(o), std::make_pair(41.0, 61.0));
}

TEST_F(WaveformDragTest, ASegmentThatLeftTheListIsNotWrittenBack)
{
    press({150, 10});
    item->removingSegment(*s);
    // Created after the removal, so it counts only what the drag itself writes. The fixture still
    // holds S, so the drag's target stays alive.
    QSignalSpy segmentWrites(item.get(), &CutterItem::segmentsChanged);
    moveTo(250);
    EXPECT_EQ(segmentWrites.count(), 0);
    EXPECT_EQ(item->segments(), CutterSegmentList{o});
    drag->ended();
}

TEST_F(WaveformDragTest, WithoutATimelineADragDoesNothingButItsEndStillResets)
{
    // With a length of 0, points cannot be turned into seconds. The press below would otherwise
    // take S's body.
    frame.totalDuration = 0;
    QSignalSpy selections(item.get(), &CutterItem::selectedSegmentIDChanged);
    press({150, 10});
    moveTo(300);
    EXPECT_TRUE(drag->isIdle());
    drag->ended();
    EXPECT_TRUE(drag->isIdle());
    EXPECT_EQ(selections.count(), 0);
    EXPECT_TRUE(seeks.isEmpty());
    EXPECT_EQ(times(s), std::make_pair(10.0, 20.0));
}

} // namespace
