/*
 * Tests the list of segments with its model, row buttons and edit sheet working together, mostly
 * over an item reached through its bindings. The fixture and the item share the same segment
 * objects, so a test can edit a segment and read its row, or act on a row and read the item. The
 * list is built by a separate call, which has to come before the helpers that look at rows. What
 * the list passes on to its owner is recorded as texts and a counter.
 */
#include "TestValue.h"
#include "cutter/views/CutterItemBindings.h"
#include "cutter/views/CutterSegmentEditor.h"
#include "cutter/views/CutterSegmentListModel.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/SegmentRowsView.h"
#include "cutter/views/VolumeSlider.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkSheetPresenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using Button = CutterSegmentRowDelegate::Button;

class CutterSegmentListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VelkMediaInfo info;
        info.format.duration = 300;
        item = CutterItem::create(QUrl::fromLocalFile("/tmp/take.wav"), info);
        // The segments are 20 seconds long and start 30 seconds apart, so Take 3 runs from 60 to
        // 80. Row numbers in the tests count from 0, so row 2 is Take 3.
        for (int i = 0; i < 4; ++i)
            segments << CutterSegment::create(QStringLiteral("Take %1").arg(i + 1), i * 30.0, i * 30.0 + 20);
        item->setSegments(segments);
        item->setSelectedSegmentID(segments[0]->id());
    }

    // Kept out of SetUp so that a test can change the item or its selection before the list first
    // reads them.
    void makeList()
    {
        CutterSegmentListView::Actions actions;
        actions.onAdd = [this] { calls << QStringLiteral("add"); };
        actions.onDetectSilence = [this] { calls << QStringLiteral("detect"); };
        actions.onSilenceSettings = [this] { calls << QStringLiteral("settings"); };
        actions.onPreview = [this](const std::shared_ptr<CutterSegment>& s) { calls << "preview " + s->label(); };
        actions.onDelete = [this](const std::shared_ptr<CutterSegment>& s) { calls << "delete " + s->label(); };
        actions.onSegmentChanged = [this] { ++segmentChanges; };
        list = std::make_unique<CutterSegmentListView>(CutterItemBindings::segments(item.get()),
                                                       CutterItemBindings::selectedSegmentID(item.get()), actions);
        list->resize(800, 300);
        list->show();
        // Rows need a laid out window before their rectangles can be clicked. A failed ASSERT
        // leaves this function only, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    SegmentRowsView* rows() const { return list->rowsView(); }
    // A point on the row itself, away from its buttons; the press and release test depends on
    // that.
    QPoint rowPoint(int row) const
    {
        const QRect rect = rows()->visualRect(list->model()->index(row));
        return {rect.left() + 60, rect.center().y()};
    }
    void clickButton(int row, Button button)
    {
        // Row buttons are found as rectangles in the viewport's coordinates, so the click is sent
        // to the viewport.
        QTest::mouseClick(rows()->viewport(), Qt::LeftButton, {}, rows()->buttonRect(row, button).center());
    }
    QStringList rowLabels() const
    {
        QStringList labels;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            labels << list->model()->rowText(row).number + " " + list->model()->rowText(row).label;
        return labels;
    }
    int selectedRow() const
    {
        const QModelIndexList selected = rows()->selectionModel()->selectedRows();
        // -1 stands for no selected row.
        return selected.isEmpty() ? -1 : selected.first().row();
    }
    // Goes through the row's real edit button. Gives null if no sheet came up or its content is
    // something else, so callers assert on it first.
    CutterSegmentEditor* openEditor(int row)
    {
        clickButton(row, Button::edit);
        VelkSheetDialog* sheet = list->editorPresenter()->sheet();
        return sheet ? qobject_cast<CutterSegmentEditor*>(sheet->content()) : nullptr;
    }

    std::shared_ptr<CutterItem> item;
    CutterSegmentList segments;
    // Declared after the item and so destroyed before it, because its bindings were made from the
    // raw item pointer.
    std::unique_ptr<CutterSegmentListView> list;
    QStringList calls;
    int segmentChanges = 0;
};

TEST_F(CutterSegmentListViewTest, RowsFollowTheListAndAreNumberedInItsOrder)
{
    makeList();
    EXPECT_EQ(rowLabels(), (QStringList{"#1 Take 1", "#2 Take 2", "#3 Take 3", "#4 Take 4"}));
    const SegmentRowText second = list->model()->rowText(1);
    EXPECT_EQ(second.start, QStringLiteral("0:30.00"));
    EXPECT_EQ(second.end, QStringLiteral("0:50.00"));
    // The length is the end minus the start: 50 - 30 = 20 seconds.
    EXPECT_EQ(second.length, QStringLiteral("(0:20.00)"));

    // Moving the third row to the top writes the list back; the selection stays with its segment.
    item->setSelectedSegmentID(segments[2]->id());
    // Takes row 2 and puts it in front of row 0.
    list->model()->moveSegments({2}, 0);
    EXPECT_EQ(item->segments(), (CutterSegmentList{segments[2], segments[0], segments[1], segments[3]}));
    // The number is the row's position, not part of the segment: Take 3 is now #1.
    EXPECT_EQ(rowLabels(), (QStringList{"#1 Take 3", "#2 Take 1", "#3 Take 2", "#4 Take 4"}));
    EXPECT_EQ(item->selectedSegmentID(), segments[2]->id());
    EXPECT_EQ(selectedRow(), 0);
}

TEST_F(CutterSegmentListViewTest, EditsInsideASegmentUpdateItsRowWithoutRebuildingTheList)
{
    makeList();
    // A reset would mean that the whole list was rebuilt, while dataChanged refreshes rows in
    // place. The two spies tell these apart.
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy updates(list->model(), &QAbstractItemModel::dataChanged);
    segments[1]->setLabel(QString());
    segments[1]->setEndTime(10);
    EXPECT_EQ(list->model()->rowText(1).label, QStringLiteral("-"));
    // The end 10 lies before the start 30, and the length is shown as it comes out: 10 - 30 = -20,
    // with the sign on the seconds because there are no whole minutes.
    EXPECT_EQ(list->model()->rowText(1).length, QStringLiteral("(0:-20.00)"));
    item->setSegments(item->segments()); // the same list again
    EXPECT_EQ(resets.count(), 0);
    // A lower bound, as the exact number of refreshes for the three calls above does not matter.
    EXPECT_GE(updates.count(), 3);
    item->addingSegment();
    // A list with another segment in it is a real change and costs one reset. The new segment
    // comes last and is selected, at row 4.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(list->model()->rowCount(), 5);
    EXPECT_EQ(selectedRow(), 4);
}

TEST_F(CutterSegmentListViewTest, ALabelOfSeveralLinesIsDrawnOnOneLine)
{
    // A project written elsewhere may hold line breaks in a label.
    item->setSelectedSegmentID(std::nullopt);
    makeList();
    const QRect first = rows()->visualRect(list->model()->index(0));
    // Two rows are grabbed so that a second line of text spilling into the next row would show up
    // as well.
    const QRect firstTwo = first.united(rows()->visualRect(list->model()->index(1)));
    // Sets the label and grabs the rows as they are drawn now, so equal images mean equal drawing.
    auto drawn = [&](const QString& label) {
        segments[0]->setLabel(label);
        return rows()->viewport()->grab(firstTwo).toImage();
    };
    const QImage oneLine = drawn(QStringLiteral("Top Bottom"));
    EXPECT_EQ(drawn(QStringLiteral("Top\nBottom")), oneLine);
    // This comparison is cut down to the first row, which starts at the top left of the grabbed
    // image.
    EXPECT_EQ(drawn(QStringLiteral("Top\r\nBottom")).copy(QRect(QPoint(0, 0), first.size())),
              oneLine.copy(QRect(QPoint(0, 0), first.size())));
    // Only the drawing joins the lines; the model still gives the label with its line break.
    EXPECT_EQ(list->model()->rowText(0).label, QStringLiteral("Top\r\nBottom"));
}

TEST_F(CutterSegmentListViewTest, SelectionGoesBothWaysAndARefreshNeverWritesBack)
{
    // Drops the fixture's references; the segments live on in the item's list.
    segments.clear();
    // TestValue counts the writes that come through its binding and not its own set(), which the
    // zero counts below rely on.
    TestValue<CutterSegmentList> list_(item->segments());
    TestValue<std::optional<QUuid>> selection(item->segments()[1]->id());
    // A list of no item: nothing tells of its segments' edits.
    const SegmentListBinding bound{list_.binding(), [](QObject*, std::function<void(const CutterSegment*)>) {
                                       return QMetaObject::Connection();
                                   }};
    CutterSegmentListView view(bound, selection.binding(), {});
    view.resize(800, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto selected = [&] {
        const QModelIndexList rows = view.rowsView()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    EXPECT_EQ(selected(), 1);
    selection.set(item->segments()[3]->id());
    EXPECT_EQ(selected(), 3);
    selection.set(QUuid::createUuid());
    // An ID that is not in the list selects no row, but it stays in the bound value.
    EXPECT_EQ(selected(), -1);
    selection.set(std::nullopt);
    list_.set(CutterSegmentList{item->segments()[3], item->segments()[0]});
    // Replacing the list or the selected ID also changes what the rows view has selected. If that
    // were taken for a user's choice, a mere refresh would overwrite the caller's value.
    EXPECT_EQ(selection.writes(), 0);
    EXPECT_EQ(list_.writes(), 0);

    const QRect row = view.rowsView()->visualRect(view.model()->index(1));
    QTest::mouseClick(view.rowsView()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 60, row.center().y()));
    // Row 1 of the replaced list is the item's first segment. The click is the first thing here
    // that a user did, and it gives exactly one write.
    EXPECT_EQ(selection.value(), item->segments()[0]->id());
    EXPECT_EQ(selection.writes(), 1);
}

TEST_F(CutterSegmentListViewTest, RowButtonsActOnTheirRowsSegmentWithoutSelectingIt)
{
    makeList();
    clickButton(2, Button::remove);
    clickButton(1, Button::preview);
    // The order follows the clicks, and the names show that each click found the segment of its
    // own row.
    EXPECT_EQ(calls, (QStringList{"delete Take 3", "preview Take 2"}));
    EXPECT_EQ(item->selectedSegmentID(), segments[0]->id());
    // Both the item's selection and the highlighted row must stay on the first segment.
    EXPECT_EQ(selectedRow(), 0);
    // A press that leaves its button before the release is no click.
    QTest::mousePress(rows()->viewport(), Qt::LeftButton, {}, rows()->buttonRect(3, Button::remove).center());
    // The release lands on the same row but outside the remove button, so no third call is
    // recorded.
    QTest::mouseRelease(rows()->viewport(), Qt::LeftButton, {}, rowPoint(3));
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(CutterSegmentListViewTest, HeaderButtonsCallTheirActions)
{
    makeList();
    list->addButton()->click();
    list->detectButton()->click();
    list->settingsButton()->click();
    EXPECT_EQ(calls, (QStringList{"add", "detect", "settings"}));
    EXPECT_EQ(list->addButton()->text(), QStringLiteral("+ Add"));
    EXPECT_EQ(list->settingsButton()->toolTip(), QStringLiteral("Silence Detection Settings"));
}

TEST_F(CutterSegmentListViewTest, TheDeleteCommandRemovesTheSelectedSegmentOnly)
{
    makeList();
    rows()->setFocus();
    QTest::keyClick(rows(), Qt::Key_Delete);
    // The action only records the call, so Take 1 is still listed afterwards.
    EXPECT_EQ(calls, QStringList{"delete Take 1"});
    // Three states in which there is nothing to delete: an ID that is not listed, no selection,
    // and an empty list. None of them may reach the action, so the count stays at 1.
    item->setSelectedSegmentID(QUuid::createUuid());
    list->deleteSelected();
    item->setSelectedSegmentID(std::nullopt);
    list->deleteSelected();
    item->setSegments({});
    list->deleteSelected();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(CutterSegmentListViewTest, DropsLandInFrontOfOrBehindTheRowUnderThePointer)
{
    makeList();
    const QRect second = rows()->visualRect(list->model()->index(1));
    // A destination is the row to insert in front of. Near the top of row 1 it is 1, near its
    // bottom it is 2, and at the foot of the viewport it is 4, which is behind the last row.
    EXPECT_EQ(rows()->dropDestination({20, second.top() + 2}), 1);
    EXPECT_EQ(rows()->dropDestination({20, second.bottom() - 2}), 2);
    EXPECT_EQ(rows()->dropDestination({20, rows()->viewport()->height() - 2}), 4);
    // mimeData() hands a new object to its caller, so the test has to own it.
    const std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0), list->model()->index(1)}));
    EXPECT_EQ(CutterSegmentListModel::rowsOf(data.get()), (QList<int>{0, 1}));
}

TEST_F(CutterSegmentListViewTest, TheEditButtonOpensTheSheetForItsRow)
{
    makeList();
    CutterSegmentEditor* editor = openEditor(2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->labelField()->text(), QStringLiteral("Take 3"));
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("1:00.00"));
    EXPECT_TRUE(list->editorFlag()->value());

    // Every change of the segment while the sheet is up is relayed, whoever makes it.
    segments[2]->setVolume(0.5);
    segments[1]->setVolume(0.5);
    // The sheet belongs to Take 3, so the change to Take 2 does not count.
    EXPECT_EQ(segmentChanges, 1);

    editor->cancelButton()->click();
    EXPECT_FALSE(list->editorFlag()->value());
    // Carries out pending deleteLater() calls at once instead of waiting for an event loop, so
    // that nothing of the closed sheet is left to relay the next change.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    segments[2]->setVolume(0.25);
    EXPECT_EQ(segmentChanges, 1);
}

TEST_F(CutterSegmentListViewTest, ApplyToAllCopiesTheEditedSegmentsSoundToEverySegment)
{
    makeList();
    CutterSegmentEditor* editor = openEditor(1);
    ASSERT_NE(editor, nullptr);
    segments[1]->setVolume(0.5);
    segments[1]->setFadeIn(true);
    segments[1]->setFadeInDuration(1.0);
    segments[1]->setFadeOutDuration(3.0);
    // The order is now Take 1, 3, 4, 2. An editor that remembered row 1 would copy from Take 3,
    // whose sound was not touched.
    list->model()->moveSegments({1}, 4); // the row moved: its segment is still the source
    editor->applyToAllButton()->click();
    // The fade-out was not switched on, yet its length of 3 is copied too.
    for (const auto& segment : segments) {
        EXPECT_EQ(segment->volume(), 0.5);
        EXPECT_TRUE(segment->fadeIn());
        EXPECT_EQ(segment->fadeInDuration(), 1.0);
        EXPECT_EQ(segment->fadeOutDuration(), 3.0);
    }
    EXPECT_TRUE(list->editorFlag()->value()); // the sheet stays open
}

TEST_F(CutterSegmentListViewTest, ApplyToAllForASegmentNoLongerListedDoesNothing)
{
    makeList();
    CutterSegmentEditor* editor = openEditor(1);
    ASSERT_NE(editor, nullptr);
    segments[1]->setVolume(0.5);
    // The fixture still holds the removed segment, so the editor goes on working on a live object
    // that no row shows.
    item->removingSegment(*segments[1]);
    editor->applyToAllButton()->click();
    // The three segments left keep the volume 1.0 they were created with, not the 0.5 of the
    // removed one.
    for (const auto& segment : item->segments())
        EXPECT_EQ(segment->volume(), 1.0);
    // Row numbers past the end or below zero must be ignored; getting through both calls is the
    // whole check.
    list->applyEffectsToAll(17);
    list->applyEffectsToAll(-1);
}

} // namespace
