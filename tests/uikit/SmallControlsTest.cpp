/*
 * Drives small widgets for real and checks what comes out: pixels of grabbed or rendered images,
 * the outline of a painter path, and the scroll offsets handed to a callback. The scroll tests
 * gather offsets in a list and follow nearly each step with deliverQueuedReports(), because a
 * report is queued on the event loop rather than made during the change. That flush is part of
 * what is tested: two changes without a flush between them give one report, not two.
 */
#include "uikit/ScrollOffsetCoalescer.h"
#include "uikit/VelkArrow.h"
#include "uikit/VelkArrowView.h"
#include "uikit/VelkRoundedButton.h"
#include "uikit/VelkScrollOffsetModifier.h"
#include "uikit/VelkStyle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(VelkRoundedButton, KeepsItsSizeAndTakesItsLookFromTheStyle)
{
    struct Case { const char* name; QString title; bool customStyle; };
    const Case cases[] = {
        {"standard style, short title", QStringLiteral("Go"), false},
        {"custom style, long title", QStringLiteral("A title far too long to fit into the button at all"), true},
    };
    for (const Case& c : cases) {
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        palette.setColor(QPalette::Highlight, QColor(0, 90, 200));
        window.setPalette(palette);
        // The standard fill comes from the palette's highlight and the custom one is a fixed red,
        // so the colour found later tells which style the button used.
        VelkStyle custom = VelkStyle::standard();
        custom.buttonBg = VelkColor(QColor(200, 30, 30));
        custom.cornerRadius = 0;
        // The style goes on the window, not on the button, so the button has to find it through
        // its parent.
        if (c.customStyle)
            VelkStyle::set(&window, custom);
        int presses = 0;
        auto* button = new VelkRoundedButton(c.title, [&] { ++presses; }, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        window.show();

        // The layout and the long title must not stretch the button: both cases expect the same
        // 200 by 37.
        EXPECT_EQ(button->size(), QSize(200, 37)) << c.name;
        const QImage image = button->grab().toImage();
        const QColor fill = c.customStyle ? QColor(200, 30, 30) : QColor(0, 90, 200);
        // The point is a fraction of the image, so it holds at any device pixel ratio. At a ratio
        // of 1 it is x = 25, y = 18, where the bare fill has to show beside the title.
        EXPECT_EQ(image.pixelColor(image.width() / 8, image.height() / 2), fill) << c.name;
        // Round corners leave the very corner to the window; square ones fill it.
        EXPECT_EQ(image.pixelColor(0, 0) == fill, c.customStyle) << c.name;

        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(presses, 1) << c.name;
    }
}

TEST(VelkArrow, OutlineInAHundredByFiftyRectangle)
{
    const QPainterPath arrow = VelkArrow::path(QRectF(0, 0, 100, 50));
    struct Case { QPointF point; bool inside; };
    const Case cases[] = {
        {{1, 25}, true},       // shaft, left end
        {{40, 21.5}, true},    // shaft, just inside its top (21 to 29)
        {{40, 20.5}, false},   // just above the shaft
        {{40, 29.5}, false},   // just below it
        {{0.4, 21.4}, false},  // the rounded corner of the shaft
        {{66, 1.5}, true},     // head, near its top left
        {{66, 48.5}, true},    // head, near its bottom left
        {{99, 25}, true},      // the tip
        {{95, 10}, false},     // beside the head's slope
    };
    for (const Case& c : cases)
        EXPECT_EQ(arrow.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
    // The outline has to touch all four sides of the rectangle it is given, neither falling short
    // nor running over.
    EXPECT_EQ(arrow.boundingRect(), QRectF(0, 0, 100, 50));
}

TEST(VelkArrowView, GradientRunsFromHalfToFullColour)
{
    VelkArrowView view(VelkColor(QColor(0, 0, 255)));
    view.resize(100, 50);
    QImage image(view.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared before its alpha values can mean
    // anything.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise cover the
    // transparent canvas and hide the arrow's own alpha.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // With a ramp from 0.5 to 1 over 100 pixels, x = 2 gives about 0.51 and x = 97 about 0.99,
    // both within the tolerance of 0.05.
    EXPECT_NEAR(image.pixelColor(2, 25).alphaF(), 0.5, 0.05);
    EXPECT_NEAR(image.pixelColor(97, 25).alphaF(), 1.0, 0.05);
    // This point lies well above the shaft, so nothing may be painted there.
    EXPECT_EQ(image.pixelColor(40, 5).alpha(), 0);
}

// Runs the queued calls at once and returns, without waiting for time to pass or for window system
// events.
void deliverQueuedReports()
{
    QCoreApplication::sendPostedEvents();
}

TEST(ScrollOffsetCoalescer, MovementsUnderAPointCountForNothing)
{
    ScrollOffsetCoalescer coalescer;
    QList<QPointF> reports;
    coalescer.setReport([&](QPointF offset) { reports << offset; });

    coalescer.offer({0, -10});
    deliverQueuedReports();
    // Half a point away from -10: neither reported nor remembered, as lastOffset() shows.
    coalescer.offer({0, -10.5});
    deliverQueuedReports();
    EXPECT_EQ(coalescer.lastOffset(), QPointF(0, -10));
    // Measured from the remembered -10 this is a move of 1.1 and counts. Had -10.5 been remembered
    // it would be only 0.6, and a slow scroll could go on without a single report.
    coalescer.offer({0, -11.1});
    deliverQueuedReports();
    EXPECT_EQ(reports, QList<QPointF>({{0, -10}, {0, -11.1}}));
}

TEST(ScrollOffsetCoalescer, ChangesWhileAReportWaitsAreNotReported)
{
    ScrollOffsetCoalescer coalescer;
    QList<QPointF> reports;
    coalescer.setReport([&](QPointF offset) { reports << offset; });
    coalescer.offer({0, -5});
    // Offered while the report for -5 still waits. It becomes the last offset, but the waiting
    // report keeps the value it was queued with and no second one follows.
    coalescer.offer({0, -10});
    EXPECT_TRUE(reports.isEmpty()); // reports go through the event loop
    deliverQueuedReports();
    EXPECT_EQ(reports, QList<QPointF>({{0, -5}}));
    EXPECT_EQ(coalescer.lastOffset(), QPointF(0, -10));
    EXPECT_FALSE(coalescer.isPending());
}

TEST(VelkScrollOffsetModifier, ReportsTheEnclosingScrollAreaOnly)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    auto* other = new QScrollArea;
    for (QScrollArea* scroll : {area, other}) {
        auto* content = new QWidget;
        // Larger than the 200 by 200 area in both directions, so both scroll bars have a range to
        // move in.
        content->setMinimumSize(800, 2000);
        scroll->setWidget(content);
        scroll->setFixedSize(200, 200);
        layout->addWidget(scroll);
    }
    auto* target = new QWidget(area->widget());
    auto* outside = new QWidget(&window);
    // Showing the window lays out the areas and sets the scroll bar ranges; setValue() clamps to
    // the range, so the moves below depend on it.
    window.show();

    QList<QPointF> reports;
    QList<QPointF> outsideReports;
    velkScrollOffset(target, QStringLiteral("list"), [&](QPointF offset) { reports << offset; });
    velkScrollOffset(outside, QStringLiteral("none"), [&](QPointF offset) { outsideReports << offset; });

    // Each move is flushed on its own, since a change made while a report waits is not reported.
    // Offsets are the negated bar values: 120 down gives (0, -120), then 30 to the right gives
    // (-30, -120).
    area->verticalScrollBar()->setValue(120);
    deliverQueuedReports();
    area->horizontalScrollBar()->setValue(30);
    deliverQueuedReports();
    // The other area shares the window but does not enclose the target, so its move must add
    // nothing to either list.
    other->verticalScrollBar()->setValue(300);
    deliverQueuedReports();

    EXPECT_EQ(reports, QList<QPointF>({{0, -120}, {-30, -120}}));
    EXPECT_TRUE(outsideReports.isEmpty());
}

TEST(VelkScrollOffsetModifier, FollowsTheWidgetIntoAScrollAreaLater)
{
    QScrollArea area;
    area.setFixedSize(200, 200);
    auto* content = new QWidget;
    content->setMinimumSize(200, 2000);
    auto* target = new QWidget(content);
    QList<QPointF> reports;
    // At this point the content has no scroll area above it, so there is nothing to follow yet.
    velkScrollOffset(target, QString(), [&](QPointF offset) { reports << offset; });

    area.setWidget(content); // an ancestor moved, not the widget itself
    area.show();
    area.verticalScrollBar()->setValue(50);
    deliverQueuedReports();
    // Only the move to 50 is reported; entering the area at its start gives no report of its own.
    EXPECT_EQ(reports, QList<QPointF>({{0, -50}}));
}

} // namespace
