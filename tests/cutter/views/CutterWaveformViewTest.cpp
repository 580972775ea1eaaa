/*
 * Drives one real strip widget in a shown host window and judges it from outside. Drawing is
 * checked by grabbing the widget and comparing single pixels with colours blended by the fixture,
 * gestures by sending mouse events and reading what they leave in the item, the player and the
 * job. The fixture's scale turns every x into a time by dividing by ten, which is how the expected
 * numbers come about. A paint device and engine that draw nothing measure how tall the fills are,
 * and render counts show when the envelope is made anew.
 */
#include "cutter/model/CutterViewModelTestSupport.h"
#include "cutter/views/CutterItemBindings.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/WaveformEnvelope.h"
#include "cutter/views/WaveformPainter.h"

#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// A strip 400 points wide over a 40 s file (ten points a second) showing S0
// from 5 to 15 s (x 50 to 150, selected) and S1 from 20 to 30 s (x 200 to 300),
// the playhead at 35 s (x 350).
class CutterWaveformViewTest : public CutterViewModelFixture
{
protected:
    // The base fixture goes first because vm_ and job_ are used right after it. Segments,
    // selection and playhead are in place before the view is created, so the view has to pick up
    // existing state rather than wait for change signals.
    void SetUp() override
    {
        CutterViewModelFixture::SetUp();
        item = openItem({}, 40);
        s0 = CutterSegment::create("S0", 5, 15);
        s1 = CutterSegment::create("S1", 20, 30);
        item->setSegments({s0, s1});
        item->setSelectedSegmentID(s0->id());
        vm_->previewPlayer()->seek(35);
        // Comes after all the writes above, so that a later isModified() can only be due to the
        // gesture under test.
        job_->markSaved();
        host.resize(400, 100);
        view = CutterWaveformView::forItem(vm_.get(), item, CutterItemBindings::selectedSegmentID(item.get()), &host);
        view->setGeometry(0, 0, 400, 100);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    QColor at(const QImage& image, int x, int y) const { return image.pixelColor(x, y); }
    QColor background() const { return view->palette().color(QPalette::Window); }
    QColor segmentColor(int index) const { return WaveformPainter::segmentColor(index, view->palette()); }

    // Mixes each channel as a painter does when it lays a colour of the given opacity over an
    // opaque one. A channel of 255 under 0 at 0.35 gives 255 * 0.65 = 165.75, rounded to 166. For
    // stacked layers the result of one call is the under colour of the next.
    static QColor blend(const QColor& under, const QColor& over, double opacity)
    {
        auto mix = [&](int a, int b) { return int(std::lround(a * (1 - opacity) + b * opacity)); };
        return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()), mix(under.blue(), over.blue()));
    }
    // Three steps of tolerance per channel leave room for the painter rounding differently from
    // blend(), above all where several layers lie on each other.
    static void expectNear(const QColor& actual, const QColor& expected, const char* what)
    {
        EXPECT_NEAR(actual.red(), expected.red(), 3) << what;
        EXPECT_NEAR(actual.green(), expected.green(), 3) << what;
        EXPECT_NEAR(actual.blue(), expected.blue(), 3) << what;
    }
    // Looser than expectNear(): red has to exceed green by more than 100, and blue is not looked
    // at. A grey has a difference of 0 and never passes.
    static bool isReddish(const QColor& colour) { return colour.red() - colour.green() > 100; }

    QWidget host;
    std::shared_ptr<CutterItem> item;
    std::shared_ptr<CutterSegment> s0;
    std::shared_ptr<CutterSegment> s1;
    CutterWaveformView* view = nullptr;
};

// Most samples are taken at y 20, which is clear of the handles at mid-height (y 50) and of the
// knob at the top (y 6).
TEST_F(CutterWaveformViewTest, DrawsBandsOutlineHandlesAndThePlayhead)
{
    const QImage image = view->grab().toImage();
    const QColor blue = segmentColor(0);
    const QColor green = segmentColor(1);
    expectNear(at(image, 100, 20), blend(background(), blue, 0.35), "selected band");
    expectNear(at(image, 250, 20), blend(background(), green, 0.15), "unselected band");
    // The band fills pixels 50 to 149, so 49 and 150 are the pixels just outside it: the selected
    // outline surrounds the band instead of covering its edge.
    expectNear(at(image, 49, 20), blue, "selected outline");
    expectNear(at(image, 150, 20), blue, "selected outline");
    expectNear(at(image, 50, 50), blue, "start handle");
    expectNear(at(image, 150, 50), blue, "end handle");
    expectNear(at(image, 47, 53), blue, "start handle");
    expectNear(at(image, 100, 50), blend(background(), blue, 0.35), "between the handles");
    // An unselected segment's edges: a line one pixel wide at half its colour's strength.
    expectNear(at(image, 200, 20), blend(blend(background(), green, 0.15), green, 0.5), "unselected start edge");
    // Pixel 300 is already past the band, which ends at 299, so the edge line blends with the bare
    // background here. The start edge at 200 has the band beneath it and needs two blends.
    expectNear(at(image, 300, 20), blend(background(), green, 0.5), "unselected end edge");
    expectNear(at(image, 199, 20), background(), "between the segments");
    EXPECT_TRUE(isReddish(at(image, 350, 50))) << "playhead";
    expectNear(at(image, 350, 6), WaveformPainter::playheadColor(), "knob");
    expectNear(at(image, 340, 50), background(), "beside the playhead");
}

// Records how many device lines the tallest fill covers, within the clip,
// instead of drawing anything.
class FillLinesEngine final : public QPaintEngine
{
public:
    // Claiming all features makes QPainter pass its calls and state on to this engine instead of
    // emulating some of them by other means.
    FillLinesEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(QRectF(rects[i]));
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(rects[i]);
    }
    // Polygons, paths, pixmaps and text are swallowed without being counted, so the measured
    // height is that of rectangle fills alone.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return QPaintEngine::User; }

    int fills = 0;
    double tallest = 0;

private:
    // Takes the rectangle in the painter's logical coordinates, cuts it to the clip there and only
    // then maps it to device lines. A fill 100 points high under a clip 40 points high counts as
    // 80 lines at ratio 2, not as 200.
    void record(const QRectF& rect)
    {
        QRectF filled = rect;
        // Without a clip clipBoundingRect() is empty, and intersecting with it would measure every
        // fill as 0 lines high.
        if (painter()->hasClipping())
            filled = filled.intersected(painter()->clipBoundingRect());
        ++fills;
        tallest = std::max(tallest, painter()->deviceTransform().mapRect(filled).height());
    }
};

// A screen of some device pixel ratio, as far as a painter can tell.
class FillLinesDevice final : public QPaintDevice
{
public:
    FillLinesDevice(QSize size, double ratio) : size_(size), ratio_(ratio) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const yet has to hand out a writable engine. It is public
    // so that a test can read the counts after rendering.
    mutable FillLinesEngine engine;

protected:
    // Width and height are in device pixels: 400 by 100 points at ratio 1.5 report 600 by 150. The
    // plain ratio is an integer and loses the half, so the scaled one has to carry the fraction;
    // Qt divides it by the same scale again. The remaining metrics, the DPI ones among them, read
    // 96.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return int(size_.width() * ratio_);
        case PdmHeight:
            return int(size_.height() * ratio_);
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return int(ratio_);
        case PdmDevicePixelRatioScaled:
            return int(ratio_ * devicePixelRatioFScale());
        default:
            return 96;
        }
    }

private:
    QSize size_;
    double ratio_;
};

// Qt 6.4's raster engine hands every fill of 96 device lines or more to its
// thread pool; for the many narrow fills of the segments waking the pool for
// each costs a hundred times the drawing, on a 2x screen as on a 1x one.
TEST_F(CutterWaveformViewTest, AtEveryDevicePixelRatioEachFillStaysBelowTheLinesQtHandsToItsThreadPool)
{
    for (const double ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        // A new device for each ratio starts the count and the maximum at zero, so one ratio
        // cannot hide behind another.
        FillLinesDevice screen(view->size(), ratio);
        // Empty render flags leave out the window background and the child widgets, so only what
        // the view itself paints is measured.
        view->render(&screen, {}, {}, QWidget::RenderFlags());
        // Without this the height check would also pass when nothing was filled, since the maximum
        // starts at 0.
        EXPECT_GT(screen.engine.fills, 0);
        // The strip is 100 points high, so a fill over its full height would break the limit even
        // at ratio 1 and would be 300 lines at ratio 3.
        EXPECT_LE(screen.engine.tallest, 95);
    }
}

// The strip is drawn in bands of device lines; together they draw just what
// one pass over the whole strip would, also where a band ends inside a point.
TEST_F(CutterWaveformViewTest, AtEveryDevicePixelRatioTheBandsDrawWhatOnePassWould)
{
    // S2 overlaps both other segments and has its edges at x 123.4 and 256.7, and the playhead
    // goes to x 133.7. Translucent layers and partly covered pixels are where drawing a line twice
    // or leaving a seam between bands would show.
    item->setSegments({s0, s1, CutterSegment::create("S2", 12.34, 25.67)});
    view->setCurrentTime(13.37);
    // The comparison picture below gets the envelope and the overlays but no title, so the view
    // must not draw one either.
    view->setDisplayTitle(QString());
    for (const double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage banded(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        banded.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels and the view is rendered without its background, so
        // both pictures have to start out equally transparent.
        banded.fill(Qt::transparent);
        view->render(&banded, {}, {}, QWidget::RenderFlags());

        QImage whole(banded.size(), QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            if (!view->envelopeImage().isNull())
                painter.drawImage(QRectF(view->rect()), view->envelopeImage());
            WaveformPainter::paintOverlays(painter, view->scene(), view->palette());
        }
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                // The comparison is exact, with no tolerance. The counter goes up for every
                // differing pixel, but only the first three are reported, which keeps a broken
                // picture from flooding the log.
                if (banded.pixel(x, y) != whole.pixel(x, y) && differing++ < 3) {
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << banded.pixel(x, y) << " instead of "
                                  << whole.pixel(x, y);
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(CutterWaveformViewTest, TheListPositionChoosesTheColour)
{
    const QPalette& palette = view->palette();
    // The colours repeat after eight positions: 8 takes the colour of 0, and 9 that of 1.
    EXPECT_EQ(WaveformPainter::segmentColor(8, palette), WaveformPainter::segmentColor(0, palette));
    EXPECT_EQ(WaveformPainter::segmentColor(9, palette), WaveformPainter::segmentColor(1, palette));
    EXPECT_NE(WaveformPainter::segmentColor(1, palette), WaveformPainter::segmentColor(0, palette));
    // Reordering the list recolours the segments.
    item->setSegments({s1, s0});
    const QImage image = view->grab().toImage();
    expectNear(at(image, 250, 20), blend(background(), segmentColor(0), 0.15), "S1 first");
    // S0 is still the selected segment, so it keeps the stronger opacity of 0.35 while its colour
    // moves on to that of position 1. Colour follows the position, opacity the selection.
    expectNear(at(image, 100, 20), blend(background(), segmentColor(1), 0.35), "S0 second");
}

// With a duration of 0 there is no scale from seconds to points, so the view has to leave out
// bands, handles, playhead and knob alike.
TEST_F(CutterWaveformViewTest, AFileOfNoLengthShowsNoOverlays)
{
    VelkMediaInfo info = item->mediaInfo();
    info.format.duration = 0;
    item->setMediaInfo(info);
    // Announced after the write, so that listeners read the new duration.
    item->announceChange();
    EXPECT_EQ(view->totalDuration(), 0);
    const QImage image = view->grab().toImage();
    for (QPoint point : {QPoint(100, 20), QPoint(250, 20), QPoint(50, 50), QPoint(350, 50), QPoint(350, 6)})
        expectNear(at(image, point.x(), point.y()), background(), "nothing drawn");
}

TEST_F(CutterWaveformViewTest, HidingUnselectedSegmentsLeavesThePlayhead)
{
    // With the selection cleared both segments count as unselected, and the click below hides them
    // both.
    item->setSelectedSegmentID(std::nullopt);
    view->hideButton()->click();
    EXPECT_TRUE(view->hidesUnselected());
    EXPECT_EQ(view->hideButton()->toolTip(), QStringLiteral("Show all segments"));
    QImage image = view->grab().toImage();
    expectNear(at(image, 100, 20), background(), "S0 hidden");
    expectNear(at(image, 250, 20), background(), "S1 hidden");
    EXPECT_TRUE(isReddish(at(image, 350, 50)));

    // The hidden state is still on: selecting S1 brings its band back without another click on the
    // button.
    item->setSelectedSegmentID(s1->id());
    image = view->grab().toImage();
    expectNear(at(image, 250, 20), blend(background(), segmentColor(1), 0.35), "the selected one shows");
    view->hideButton()->click();
    EXPECT_EQ(view->hideButton()->toolTip(), QStringLiteral("Hide unselected segments"));
    // Hiding concerns the drawing alone; the item's list keeps both segments in their order.
    EXPECT_EQ(item->segments(), (CutterSegmentList{s0, s1}));
}

TEST_F(CutterWaveformViewTest, ASegmentEndingBeforeItsStartIsABandOnePointWide)
{
    // The end now lies at x 250, left of the start at x 300. The band begins at the start and gets
    // a width of one point instead of reaching back to the end.
    s1->setStartTime(30);
    s1->setEndTime(25);
    const QImage image = view->grab().toImage();
    const QColor green = segmentColor(1);
    expectNear(at(image, 300, 20), blend(blend(background(), green, 0.15), green, 0.5), "band and start edge");
    expectNear(at(image, 301, 20), background(), "a band one point wide");
    expectNear(at(image, 275, 20), background(), "no band between the two edges");
    expectNear(at(image, 250, 20), blend(background(), green, 0.5), "the end's edge line");
}

TEST_F(CutterWaveformViewTest, APlayheadBeyondTheFileIsDrawnOutsideTheStrip)
{
    vm_->previewPlayer()->seek(50);
    view->setCurrentTime(50);
    const QImage image = view->grab().toImage();
    // 50 s would lie at x 500, past the strip's 400 points. Every column is searched, so a
    // playhead held at the right edge would be found too. The line runs the full height, so only a
    // column that is reddish at both heights counts.
    for (int x = 0; x < image.width(); ++x)
        EXPECT_FALSE(isReddish(at(image, x, 50)) && isReddish(at(image, x, 80))) << x;
}

TEST_F(CutterWaveformViewTest, AMovingPlayheadRepaintsOnlyWhereItWasAndWhereItGoes)
{
    struct PaintRecorder : QObject
    {
        QList<QRect> rects;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                // The region keeps the two places apart. The event's bounding rectangle would join
                // them into one some 250 points wide and hide whether the space between was
                // repainted.
                for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                    rects << rect;
            }
            // The event is only watched; returning true would keep the view from painting.
            return false;
        }
    } recorder;
    // Lets paints still due from showing the window pass before the recorder listens.
    QTest::qWait(20);
    view->installEventFilter(&recorder);
    view->setCurrentTime(10);
    ASSERT_TRUE(halyard::test::waitUntil([&] { return !recorder.rects.isEmpty(); }));
    QRegion painted;
    for (const QRect& rect : std::as_const(recorder.rects))
        painted += rect;
    for (const QRect& rect : painted) {
        // A full repaint would give a rectangle 400 points wide. Each piece has to be narrow and
        // centred near x 350, where the playhead was, or x 100, where it goes.
        EXPECT_LE(rect.width(), 16);
        EXPECT_TRUE(std::abs(rect.center().x() - 350) < 10 || std::abs(rect.center().x() - 100) < 10) << rect.x();
    }
}

TEST_F(CutterWaveformViewTest, TheEnvelopeIsMadeAtOnceForNewSamplesAndLightOrDark)
{
    // Counts are compared with this start value because the view may have rendered during set-up.
    const int before = view->renderCount();
    // Samples at full amplitude make sure the envelope covers the middle pixel read below. No
    // event loop runs before the count is checked, so a delayed render would fail.
    vm_->job()->setSamples(QList<float>(4800, 1.0f));
    EXPECT_EQ(view->renderCount(), before + 1);
    ASSERT_EQ(view->envelopeImage().size(), QSize(400, 100));
    EXPECT_EQ(view->envelopeImage().pixel(200, 50), WaveformEnvelope::color(false).rgba());

    QPalette dark = view->palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    // Both roles change in a single setPalette(), which has to cost just one render.
    view->setPalette(dark);
    EXPECT_EQ(view->renderCount(), before + 2);
    EXPECT_EQ(view->envelopeImage().pixel(200, 50), WaveformEnvelope::color(true).rgba());
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    view->setPalette(dark); // still dark: nothing to make again
    EXPECT_EQ(view->renderCount(), before + 2);

    // An empty sample list leaves the envelope shown before.
    vm_->job()->setSamples({});
    EXPECT_EQ(view->envelopeImage().size(), QSize(400, 100));
    EXPECT_EQ(view->envelopeImage().pixel(200, 50), WaveformEnvelope::color(true).rgba());
}

TEST_F(CutterWaveformViewTest, ResizesWithinTheDelayRenderOnce)
{
    vm_->job()->setSamples(QList<float>(4800, 0.5f));
    const int before = view->renderCount();
    for (int width : {500, 510, 520})
        view->resize(width, 100);
    // Nothing has been rendered yet: a resize only schedules the work, unlike new samples, which
    // render at once.
    EXPECT_EQ(view->renderCount(), before);
    ASSERT_TRUE(halyard::test::waitUntil([&] { return view->renderCount() > before; }));
    // Waits three delays so that a second render, had each resize scheduled its own, would have
    // time to show up in the count.
    QTest::qWait(int(CutterWaveformView::renderDelay.count()) * 3);
    EXPECT_EQ(view->renderCount(), before + 1);
    // The one render uses the last width, not that of the resize that began the delay.
    EXPECT_EQ(view->envelopeImage().width(), 520);
}

// --- Gestures through the mouse ----------------------------------------------

TEST_F(CutterWaveformViewTest, APlainClickOnABandSelectsItAndMarksTheProjectModified)
{
    // The point is 25 s, the middle of S1. Press and release at the same place select without
    // shifting the times, and the selection alone makes the job modified.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(250, 20));
    EXPECT_EQ(item->selectedSegmentID(), s1->id());
    EXPECT_EQ(s1->startTime(), 20);
    EXPECT_EQ(s1->endTime(), 30);
    EXPECT_TRUE(job_->isModified());
}

TEST_F(CutterWaveformViewTest, DraggingAnEdgeWithTheMouse)
{
    // Takes hold of the end handle of S0 at 15 s. The release at x 200 makes the end 20 s, and the
    // two points of vertical drift have no effect.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(150, 50));
    QTest::mouseMove(view, QPoint(180, 50));
    QTest::mouseMove(view, QPoint(200, 52));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 52));
    EXPECT_DOUBLE_EQ(s0->endTime(), 20);
    EXPECT_EQ(s0->startTime(), 5);
    EXPECT_TRUE(job_->isModified());
}

TEST_F(CutterWaveformViewTest, APressOnNothingSeeksThePlayerAndClearsTheSelection)
{
    // x 180 is 18 s, in the gap between S0 and S1. Seeking and clearing happen on the press,
    // before any move or release.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(180, 20));
    EXPECT_FALSE(item->selectedSegmentID().has_value());
    EXPECT_DOUBLE_EQ(vm_->previewPlayer()->currentTime(), 18);
    // Would be -3 s; a scrub to the left of the strip stops at 0.
    QTest::mouseMove(view, QPoint(-30, 20));
    EXPECT_EQ(vm_->previewPlayer()->currentTime(), 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(-30, 20));
    EXPECT_EQ(view->currentTime(), 0);
}

TEST_F(CutterWaveformViewTest, APressAfterALostReleaseStartsADragOfItsOwn)
{
    // S1's body is taken; its release goes to a window that opened meanwhile.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(250, 20));
    EXPECT_EQ(item->selectedSegmentID(), s1->id());
    // The next press, between the segments, seeks; moving on scrubs and
    // leaves S1 where it was.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(180, 20));
    EXPECT_FALSE(item->selectedSegmentID().has_value());
    EXPECT_DOUBLE_EQ(vm_->previewPlayer()->currentTime(), 18);
    // Had the drag of S1 survived, this move would shift its times instead of the playhead.
    QTest::mouseMove(view, QPoint(200, 20));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_DOUBLE_EQ(vm_->previewPlayer()->currentTime(), 20);
    EXPECT_EQ(s1->startTime(), 20);
    EXPECT_EQ(s1->endTime(), 30);

    // The same after a lost release of the knob.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 5));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 40));
    // Ten points are one second, so the body drag takes the start of S0 from 5 to 6 s. A knob drag
    // still alive would seek instead.
    QTest::mouseMove(view, QPoint(110, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(110, 40));
    EXPECT_EQ(item->selectedSegmentID(), s0->id());
    EXPECT_DOUBLE_EQ(s0->startTime(), 6);
}

TEST_F(CutterWaveformViewTest, TheKnobScrubsAloneEvenOverASegment)
{
    QSignalSpy segmentWrites(item.get(), &CutterItem::segmentsChanged);
    // The press is one point beside the knob's middle at x 350, yet the drag ends at exactly 10 s:
    // the time comes from the pointer itself, without keeping the offset of the grab. Leaving the
    // knob's height during the move does not end the drag.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(351, 5));
    QTest::mouseMove(view, QPoint(100, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_DOUBLE_EQ(vm_->previewPlayer()->currentTime(), 10);
    EXPECT_DOUBLE_EQ(view->currentTime(), 10);
    // Now the knob lies over S0's band; a press on it is still the knob's.
    item->setSelectedSegmentID(s1->id());
    // Taken as a click on the band, this would change the selection to S0.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 6));
    EXPECT_EQ(item->selectedSegmentID(), s1->id());
    EXPECT_EQ(segmentWrites.count(), 0);
    EXPECT_EQ(s0->startTime(), 5);
}

TEST_F(CutterWaveformViewTest, TheStripShowsTheItemsTitleAndFollowsItsSamples)
{
    EXPECT_TRUE(view->envelopeImage().isNull());
    vm_->job()->setSamples(QList<float>(1200, 0.25f));
    EXPECT_FALSE(view->envelopeImage().isNull());
    const WaveformScene scene = view->scene();
    EXPECT_EQ(scene.totalDuration, 40);
    // Nothing in this test sets the time: the view took it from the player, which was moved before
    // the view was created.
    EXPECT_EQ(scene.currentTime, 35);
    EXPECT_EQ(scene.selection, s0->id());
    EXPECT_EQ(scene.segments, (CutterSegmentList{s0, s1}));

    // The title in the top-left corner, over S0's band there.
    item->setSelectedSegmentID(std::nullopt);
    item->setSegments({s1});
    // Counts the pixels in the corner that differ from the plain background. With S0 gone and S1
    // starting at x 200, the title is what is left to find there.
    auto titleInk = [&] {
        const QImage image = view->grab(QRect(0, 0, 48, 24)).toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixelColor(x, y) != background() ? 1 : 0;
        }
        return ink;
    };
    vm_->job()->setSamples({});
    EXPECT_GT(titleInk(), 20);
    item->setDisplayTitle(QString());
    // Zero without a title also proves that the pixels counted before belonged to it.
    EXPECT_EQ(titleInk(), 0);
}

TEST_F(CutterWaveformViewTest, ATitleOfSeveralLinesIsDrawnOnOneLine)
{
    // File names on Linux may hold line breaks.
    item->setSegments({});
    auto corner = [&](const QString& title) {
        item->setDisplayTitle(title);
        return view->grab(QRect(0, 0, 200, 40)).toImage();
    };
    // The whole pictures have to be equal, so a line break must look just like a space; an A on a
    // second line would make them differ.
    EXPECT_EQ(corner(QStringLiteral("Side\nA")), corner(QStringLiteral("Side A")));
}

} // namespace
