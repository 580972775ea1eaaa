// A user without a mouse: Tab goes through each tool in the order the
// screen reads (top to bottom, left to right), the list that has the focus
// shows its current row, every stop of Tab shows the focus, the tool
// switch's focus stays on the tool shown, the output-format sheet starts at
// its first field, and Delete goes on down either list.
#include "app/support/FocusMarks.h"
#include "app/support/RenderedRows.h"
#include "app/support/ShellTestBench.h"

#include "app/ToolSwitch.h"
#include "converter/AddFilesGroup.h"
#include "converter/ConvertingItem.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingSettingView.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterFormatGroup.h"
#include "cutter/views/CutterToolbar.h"
#include "cutter/views/CutterView.h"
#include "cutter/views/SegmentRowsView.h"
#include "services/documents/VelkOutputFolder.h"
#include "support/TestEnvironment.h"
#include "support/uikit/DesktopPalettes.h"
#include "uikit/SecondaryColour.h"
#include "uikit/VelkFormatView.h"
#include "uikit/VelkPullDownBox.h"
#include "uikit/VelkSheetDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string_view>

namespace {

using halyard::test::waitUntil;

// Drives the whole window by keyboard. Focus can only be followed in an active window, so the
// tests that send keys call start() and activate() first, and settle() after a change before they
// read its result.
class KeyboardTest : public ShellTestBench
{
protected:
    // The palette belongs to the application and outlives a test, so one set by a test would carry
    // over into the next.
    void TearDown() override { QApplication::setPalette(before_); }

    // Without an active window QApplication::focusWidget() gives nothing to follow, so callers
    // skip their test when this answers false.
    bool activate()
    {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }

    // The widgets Tab reaches from the first segment of the tool switch, in
    // order, until it comes back there.
    QList<QWidget*> tabWalk()
    {
        // The walk starts at the converter's segment whichever tool is shown.
        QWidget* first = window->toolSwitch()->button(ConverterApp::converterTab);
        first->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), first);
        QList<QWidget*> walked{first};
        // The limit ends a walk that never gets back to the start, for example when two widgets
        // hand the focus to each other. The list then holds 61 entries, the first one included.
        for (int step = 0; step < 60; ++step) {
            // The key goes to whichever widget has the focus, so one that handles Tab itself gets
            // to do so, as it would for a user.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == first)
                break;
            walked << now;
        }
        return walked;
    }

    // Class and object name, for failure messages; a widget without an object name leaves just the
    // class and a space.
    static QString nameOf(const QWidget* widget)
    {
        return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
    }

    // Each widget after the one before it as a reader goes: further down, or
    // along the same row further right.
    void expectReadingOrder(const QList<QWidget*>& walked)
    {
        // Starts at the second widget, as each is compared with the one before. A walk of one
        // widget therefore checks nothing, which is why the tests also look for particular widgets
        // in it.
        for (qsizetype i = 1; i < walked.size(); ++i) {
            // Positions are mapped to the window because widgets with different parents have no
            // other coordinates in common.
            const QRect before(walked.at(i - 1)->mapTo(window.get(), QPoint(0, 0)), walked.at(i - 1)->size());
            const QRect now(walked.at(i)->mapTo(window.get(), QPoint(0, 0)), walked.at(i)->size());
            // Two widgets share a row when their heights overlap, even if their tops differ. One
            // from 10 to 29 and the next from 20 to 39 overlap, so the left edges decide. If the
            // next starts at 40 it is a row of its own, and only has to lie no higher than the one
            // before.
            const bool sameRow = now.top() < before.bottom() && before.top() < now.bottom();
            const bool follows = sameRow ? now.left() >= before.left() : now.top() >= before.top();
            EXPECT_TRUE(follows) << nameOf(walked.at(i - 1)).toStdString() << " then "
                                 << nameOf(walked.at(i)).toStdString();
        }
    }

    // Read when the fixture is built, before a test body can set another palette.
    QPalette before_ = QApplication::palette();
};

TEST_F(KeyboardTest, TabGoesThroughTheConverterAsItReads)
{
    start();
    if (!activate())
        GTEST_SKIP() << "the platform does not activate windows";
    ConvertingViewModel& converter = *app->convertingVM();
    converter.outDir().setUrl(QUrl::fromLocalFile(folder.path()));
    const ConvertingItem first(file(QStringLiteral("a.wav")), {}, VelkMediaFormat());
    converter.mediaList().append(first);
    converter.mediaList().append(ConvertingItem(file(QStringLiteral("b.wav")), {}, VelkMediaFormat()));
    // Tab passes over disabled buttons, so the remove button found in the walk below has to be
    // enabled by then; with a row selected there is something for it to remove.
    converter.mediaList().setSelectionValue({first.id()});
    settle();
    ConvertingView* view = window->converterView();

    const QList<QWidget*> walked = tabWalk();
    expectReadingOrder(walked);
    // Everything a user works the converter with is on the way.
    const QList<QWidget*> expectations{view->listView(), view->addGroup()->addButton(),
                                       view->settingView()->settingsButton(), view->batchButton(),
                                       view->removeButton()};
    // Only asks that these are among the stops. Others may lie between them, and their order is
    // left to expectReadingOrder.
    for (QWidget* expected : expectations)
        EXPECT_TRUE(walked.contains(expected)) << nameOf(expected).toStdString();

    // The switch is one stop, as a group of choices is: the arrows pick the other tool.
    QTest::keyClick(window->toolSwitch()->button(ConverterApp::converterTab), Qt::Key_Right);
    settle();
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    // The focus has to move along with the choice, or the next arrow or Space would go to the
    // segment of the tool no longer shown.
    EXPECT_EQ(QApplication::focusWidget(), window->toolSwitch()->button(ConverterApp::cutterTab));
}

TEST_F(KeyboardTest, TabGoesThroughTheCutterAsItReadsWithTheSegmentsControls)
{
    start();
    if (!activate())
        GTEST_SKIP() << "the platform does not activate windows";
    app->setSelectedTab(ConverterApp::cutterTab);
    const std::shared_ptr<CutterItem> item = openItem();
    settle();
    // The controls of the selected segment come once a segment is selected.
    item->setSelectedSegmentID(item->segments().first()->id());
    settle();

    const QList<QWidget*> walked = tabWalk();
    expectReadingOrder(walked);
    auto* editor = window->findChild<CutterView*>()->editor();
    ASSERT_NE(editor, nullptr);
    auto* start = editor->findChild<QWidget*>(QStringLiteral("startField"));
    auto* rows = editor->findChild<SegmentRowsView*>();
    auto* exportButton = editor->findChild<QWidget*>(QStringLiteral("exportButton"));
    // A control that was not found is null, which the walk never contains, so it fails here as
    // "missing" without being dereferenced. The cast gives the list a single element type.
    for (QWidget* expected : {start, static_cast<QWidget*>(rows), exportButton})
        EXPECT_TRUE(walked.contains(expected)) << (expected ? nameOf(expected).toStdString() : "missing");
    // indexOf answers -1 for a widget that is not in the walk, which would pass as earlier than
    // anything. The checks above are what rule that out.
    EXPECT_LT(walked.indexOf(start), walked.indexOf(rows));
    EXPECT_LT(walked.indexOf(rows), walked.indexOf(exportButton));
}

TEST_F(KeyboardTest, EveryStopOfTabInBothToolsShowsTheFocusOnLightAndDarkPalettes)
{
    struct Screen
    {
        const char* name;
        // Brings the window to this screen. It runs after start(), so it works on the app and
        // window of the current round.
        std::function<void()> show;
    };
    const Screen screens[] = {
        {"converter with files",
         [&] {
             ConvertingViewModel& converter = *app->convertingVM();
             converter.outDir().setUrl(QUrl::fromLocalFile(folder.path()));
             const ConvertingItem first(file(QStringLiteral("a.wav")), {}, VelkMediaFormat());
             converter.mediaList().append(first);
             converter.mediaList().append(ConvertingItem(file(QStringLiteral("b.wav")), {}, VelkMediaFormat()));
             converter.mediaList().setSelectionValue({first.id()});
         }},
        {"empty converter", [] {}},
        {"cutter's placeholder", [&] { app->setSelectedTab(ConverterApp::cutterTab); }},
        {"cutter's editor",
         [&] {
             app->setSelectedTab(ConverterApp::cutterTab);
             cutter().outDir()->setUrl(QUrl::fromLocalFile(folder.path()));
             const std::shared_ptr<CutterItem> item = openItem();
             settle();
             item->setSelectedSegmentID(item->segments().first()->id());
         }},
    };
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        // Three palettes stand in for the full set here, because each one is multiplied by four
        // screens and by every stop of Tab in them. The test of the lists' rows goes through them
        // all.
        if (std::string_view(named.name) != "Qt light" && std::string_view(named.name) != "Adwaita dark"
            && std::string_view(named.name) != "Fusion dark")
            continue;
        // Set ahead of start(), so the window comes up under this palette and does not have to
        // switch to it.
        QApplication::setPalette(named.palette);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(named.name) + ", " + screen.name);
            // Screens must not inherit from one another: "empty converter" comes right after a
            // screen that added two files.
            startOver();
            start();
            // Skipping here leaves the whole test, not just this screen.
            if (!activate())
                GTEST_SKIP() << "the platform does not activate windows";
            screen.show();
            settle();
            // Begins at the segment of the tool shown, which differs from screen to screen.
            QWidget* first = window->toolSwitch()->button(app->selectedTab());
            const QList<QWidget*> stops = FocusMarks::tabStops(first, &settle);
            // Guards the loop below, which would pass without checking anything if no stops were
            // found.
            EXPECT_GT(stops.size(), 2);
            for (QWidget* stop : stops) {
                SCOPED_TRACE(nameOf(stop).toStdString());
                const FocusMarks::Mark mark = FocusMarks::of(stop, &settle);
                // Both numbers come from the same mark, so what is required may differ from one
                // widget to the next.
                EXPECT_GE(mark.standingOut, mark.wanted) << mark.changed << " pixels changed";
            }
        }
    }
}

TEST_F(KeyboardTest, TheSwitchKeepsTheFocusOnTheToolShownSoSpaceChangesNothing)
{
    start();
    if (!activate())
        GTEST_SKIP() << "the platform does not activate windows";
    ToolSwitch* tools = window->toolSwitch();
    QAbstractButton* converterSegment = tools->button(ConverterApp::converterTab);
    QAbstractButton* cutterSegment = tools->button(ConverterApp::cutterTab);
    converterSegment->setFocus(Qt::TabFocusReason);
    settle();

    // A click on "Cutter", then Space.
    QTest::mouseClick(cutterSegment, Qt::LeftButton);
    settle();
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    EXPECT_EQ(QApplication::focusWidget(), cutterSegment);
    // Space presses the button that has the focus. Had the focus stayed on the converter's segment
    // after the click, this would switch the tool back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    EXPECT_EQ(tools->current(), ConverterApp::cutterTab);

    // The tab changed from elsewhere (a project opened) while the switch has the focus.
    app->setSelectedTab(ConverterApp::converterTab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), converterSegment);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(app->selectedTab(), ConverterApp::converterTab);
}

TEST_F(KeyboardTest, TheOutputFormatSheetStartsAtItsFirstField)
{
    start();
    if (!activate())
        GTEST_SKIP() << "the platform does not activate windows";
    app->convertingVM()->mediaList().append(ConvertingItem(file(QStringLiteral("a.wav")), {}, VelkMediaFormat()));
    settle();
    window->converterView()->settingView()->settingsButton()->click();
    VelkSheetDialog* sheet = nullptr;
    // A window becomes active only after events have gone back and forth with the platform, so
    // this polls. A sheet that is hidden or not yet active does not count, and the pointer stays
    // null until one is both.
    ASSERT_TRUE(waitUntil([&] {
        for (VelkSheetDialog* shown : window->findChildren<VelkSheetDialog*>()) {
            if (shown->isVisible() && shown->isActiveWindow())
                sheet = shown;
        }
        return sheet != nullptr;
    }));
    auto* format = sheet->findChild<VelkFormatView*>();
    ASSERT_NE(format, nullptr);
    // The focus may arrive later than the window's activation, so it is waited for separately. The
    // Tab below needs it to be on the format field.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == format->box(VelkFormatRow::format); }));

    // Tab goes on down the fields.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), format->box(VelkFormatRow::encoder));
    format->cancelButton()->click();
}

// Needs no active window, as render() is told whether the row has the focus and the real focus is
// not used.
TEST_F(KeyboardTest, TheListWithTheFocusShowsItsCurrentRowOnEveryPalette)
{
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        SCOPED_TRACE(named.name);
        QApplication::setPalette(named.palette);
        startOver();
        start();
        app->convertingVM()->mediaList().append(
            ConvertingItem(file(QStringLiteral("a.wav")), {}, VelkMediaFormat()));
        app->setSelectedTab(ConverterApp::cutterTab);
        openItem();
        settle();
        // Each list has a row to draw: the file appended above and the segment of the item just
        // opened.
        QList<QAbstractItemView*> lists{window->converterView()->listView(), window->findChild<SegmentRowsView*>()};
        for (QAbstractItemView* list : lists) {
            ASSERT_NE(list, nullptr);
            // A selected row may have another background, and the ring has to stand out from that
            // one too.
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(std::string(list->metaObject()->className()) + (selected ? ", selected" : ""));
                const QModelIndex first = list->model()->index(0, 0);
                // The two pictures differ in the last argument alone, so a pixel that changes is
                // the work of the focus. The loops read both at the same coordinates and so rely
                // on both having the same size.
                const RenderedRows::Row plain = RenderedRows::render(list, first, selected, false);
                const RenderedRows::Row focused = RenderedRows::render(list, first, selected, true);
                const QColor behind = RenderedRows::background(plain);
                // The ring: what the focus adds to the row, and how it stands out.
                double strongest = 1;
                int changed = 0;
                for (int y = 0; y < plain.image.height(); ++y) {
                    for (int x = 0; x < plain.image.width(); ++x) {
                        const QColor was = plain.image.pixelColor(x, y);
                        const QColor now = focused.image.pixelColor(x, y);
                        if (was == now)
                            continue;
                        ++changed;
                        // Only pixels that showed the bare background count towards the contrast.
                        // A change within the text or an icon adds to the number of changed pixels
                        // but says nothing about how the ring stands out.
                        if (was == behind)
                            strongest = std::max(strongest, SecondaryColour::contrast(now, behind));
                    }
                }
                // More pixels than one line across the row would change. In a row 200 wide and 20
                // high, an underline one pixel thick changes 200 and fails, while a ring changes 2
                // * 200 + 2 * 18 = 436.
                EXPECT_GT(changed, plain.image.width()) << "a ring around the row";
                // The small allowance is for rounding in the colours: 2.95 still passes, 2.9 does
                // not.
                EXPECT_GE(strongest, 3.0 - 0.05);
            }
        }
    }
}

TEST_F(KeyboardTest, DeleteSelectsTheNextRowInBothLists)
{
    start();
    if (!activate())
        GTEST_SKIP() << "the platform does not activate windows";
    ConvertingViewModel& converter = *app->convertingVM();
    // Keeps the items in the order they were made, so their ids can still be looked up once the
    // model has dropped them: 0 to 2 are a, b and c, and later 3 and 4 are d and e.
    QList<ConvertingItem> items;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        items << ConvertingItem(file(QString::fromLatin1(name)), {}, VelkMediaFormat());
        converter.mediaList().append(items.last());
    }
    settle();
    ConvertingListView* list = window->converterView()->listView();
    list->setFocus(Qt::TabFocusReason);
    converter.mediaList().setSelectionValue({items.at(0).id()});
    settle();

    // Delete, Delete: the first, then the one after it; the last row stays selected.
    QTest::keyClick(list, Qt::Key_Delete);
    settle();
    EXPECT_EQ(converter.mediaList().selection(), QSet<QUuid>{items.at(1).id()});
    // The file b has moved up into the place of a, so the current row is still 0 although the
    // selection is another file. Were the current row to differ from the selection, the arrows
    // would go on from the wrong place.
    EXPECT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Delete);
    settle();
    EXPECT_EQ(converter.mediaList().selection(), QSet<QUuid>{items.at(2).id()});
    // The only row left is deleted, so there is no neighbour to select and the list ends up empty.
    QTest::keyClick(list, Qt::Key_Delete);
    settle();
    EXPECT_TRUE(converter.mediaList().isEmpty());

    // The last row deleted: the one before it is next.
    for (const char* name : {"d.wav", "e.wav"}) {
        items << ConvertingItem(file(QString::fromLatin1(name)), {}, VelkMediaFormat());
        converter.mediaList().append(items.last());
    }
    settle();
    list->setFocus(Qt::TabFocusReason);
    // Selects e, the last of the two rows. Nothing follows it, so the selection has to go back to
    // d, which is items.at(3).
    converter.mediaList().setSelectionValue({items.last().id()});
    settle();
    QTest::keyClick(list, Qt::Key_Delete);
    settle();
    EXPECT_EQ(converter.mediaList().selection(), QSet<QUuid>{items.at(3).id()});

    // The cutter's segments the same way.
    app->setSelectedTab(ConverterApp::cutterTab);
    const std::shared_ptr<CutterItem> item = openItem();
    // Two more besides the one the item opens with, as three ids are read below.
    item->addingSegment();
    item->addingSegment();
    settle();
    // Taken before anything is deleted, because positions in segments() shift with each deletion
    // while the ids stay the same.
    const QList<QUuid> ids{item->segments().at(0)->id(), item->segments().at(1)->id(), item->segments().at(2)->id()};
    auto* rows = window->findChild<SegmentRowsView*>();
    ASSERT_NE(rows, nullptr);
    rows->setFocus(Qt::TabFocusReason);
    item->setSelectedSegmentID(ids.at(0));
    settle();
    QTest::keyClick(rows, Qt::Key_Delete);
    settle();
    // Compared as an optional, so having no segment selected at all fails as well.
    EXPECT_EQ(item->selectedSegmentID(), std::optional<QUuid>(ids.at(1)));
    EXPECT_EQ(rows->currentIndex().row(), 0);
    // No selection is set in between: this deletes the segment that the first Delete moved on to,
    // and the third must follow.
    QTest::keyClick(rows, Qt::Key_Delete);
    settle();
    EXPECT_EQ(item->selectedSegmentID(), std::optional<QUuid>(ids.at(2)));
}

} // namespace
