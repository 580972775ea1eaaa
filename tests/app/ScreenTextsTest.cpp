// What the tools say about their controls: every button that shows only a
// symbol has a tooltip and a name a screen reader reads, the rows' buttons
// too; under a larger font no text of a control is cut; and the recent files
// show whole at the window's first size.
#include "app/support/ShellTestBench.h"

#include "converter/AddFilesGroup.h"
#include "converter/ConvertingItem.h"
#include "converter/ConvertingItemDelegate.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingRowLayout.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterItem.h"
#include "cutter/views/CutterSegmentRowDelegate.h"
#include "cutter/views/SegmentRowsView.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkRecentFiles.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkItemView.h"
#include "uikit/VelkSheetDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace {

// The tests search the running window for its controls instead of keeping a list of them, so a
// control added later is checked too. The searches leave out the tab that is not current, which
// sets the order of calls: showBothTools() fills the converter, which is looked at first, and
// showCutter() then changes the tab. The application's font is put back after each test.
class ScreenTextsTest : public ShellTestBench
{
protected:
    void TearDown() override { QApplication::setFont(font_); }

    // The converter with a file of each state, and the cutter with a file
    // whose segment is selected.
    void showBothTools()
    {
        ConvertingViewModel& converter = *app->convertingVM();
        converter.outDir().setUrl(QUrl::fromLocalFile(folder.path()));
        VelkMediaInfo info;
        info.format.size = 1'553'162;
        info.format.duration = 30.04;
        ConvertingItem ready(file(QStringLiteral("ready.wav")), info, VelkMediaFormat());
        ConvertingItem running(file(QStringLiteral("running.wav")), info, VelkMediaFormat());
        // Nothing is converted here. The states are written into the items, which is enough for
        // the rows to draw the buttons of each state.
        running.setState(VelkTaskState::processing);
        ConvertingItem done(file(QStringLiteral("done.wav")), info, VelkMediaFormat());
        done.setState(VelkTaskState::complete);
        // The braces hold copies of the items, in the order of the rows: 0 ready, 1 running, 2
        // done. The selection below uses the id of the local item, so it relies on a copy keeping
        // its id.
        for (const ConvertingItem& item : {ready, running, done})
            converter.mediaList().append(item);
        converter.mediaList().setSelectionValue({ready.id()});
        settle();
    }

    void showCutter()
    {
        app->setSelectedTab(ConverterApp::cutterTab);
        const std::shared_ptr<CutterItem> item = openItem();
        settle();
        // Comes after settle(), because first() may not be called on an empty list. The second
        // settle() lets the views follow the selection.
        item->setSelectedSegmentID(item->segments().first()->id());
        settle();
    }

    // Every button on screen that shows a symbol and no text.
    QList<QAbstractButton*> iconOnlyButtons() const
    {
        QList<QAbstractButton*> found;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // Any class of button counts, as long as its text is empty. Buttons that a list paints
            // in its rows are not widgets and are not found here.
            if (button->isVisibleTo(window.get()) && button->text().isEmpty())
                found << button;
        }
        return found;
    }

    static void expectNamed(QAbstractButton* button)
    {
        // These buttons have no text to be recognised by, so the message puts together class,
        // object name and the symbol property. A button without that property adds nothing.
        const std::string what = std::string(button->metaObject()->className()) + " "
            + button->objectName().toStdString() + " " + button->property("symbol").toString().toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << what;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        // Ends this helper alone: the caller's loop goes on with the next button.
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << what;
    }

    // The tooltip a list shows for a point of its viewport.
    static QString toolTipAt(QAbstractItemView* list, const QPoint& point)
    {
        QToolTip::hideText();
        // The event is sent straight to the viewport, so no mouse has to hover and no delay has to
        // pass. It carries the point twice, in the viewport's coordinates and in those of the
        // screen.
        QHelpEvent help(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // The font before the test changes it: what TearDown() restores, and the size the larger font
    // is worked out from.
    QFont font_ = QApplication::font();
};

TEST_F(ScreenTextsTest, EveryButtonOfASymbolAloneSaysWhatItDoes)
{
    start();
    showBothTools();
    QList<QAbstractButton*> converterButtons = iconOnlyButtons();
    // Keeps the loop below from passing on an empty or nearly empty list.
    EXPECT_GE(converterButtons.size(), 5) << "gear, menu, folder buttons and the batch button";
    for (QAbstractButton* button : converterButtons)
        expectNamed(button);

    // The buttons each row draws.
    ConvertingListView* list = window->converterView()->listView();
    const ConvertingListModel* rows = window->converterView()->listModel();
    for (int row = 0; row < rows->rowCount(); ++row) {
        // visualRect() is in the viewport's coordinates, so the centres of the parts can go to
        // toolTipAt() as they are. The layout is made for the row's own item, since the three rows
        // are in different states.
        const ConvertingRowLayout layout =
            ConvertingItemDelegate::layoutFor(list->visualRect(rows->index(row)), list->font(), rows->itemAt(row));
        for (const RowButton button : {RowButton::rename, RowButton::format, RowButton::state, RowButton::remove}) {
            EXPECT_FALSE(toolTipAt(list, layout.rectOf(button).center()).isEmpty())
                << "row " << row << ", button " << int(button);
        }
    }

    showCutter();
    const QList<QAbstractButton*> cutterButtons = iconOnlyButtons();
    EXPECT_GE(cutterButtons.size(), 8);
    for (QAbstractButton* button : cutterButtons)
        expectNamed(button);
    auto* segments = window->findChild<SegmentRowsView*>();
    ASSERT_NE(segments, nullptr);
    // Asked of the first segment, whose rectangles the view gives itself.
    for (const auto button : {CutterSegmentRowDelegate::Button::edit, CutterSegmentRowDelegate::Button::preview,
                              CutterSegmentRowDelegate::Button::remove})
        EXPECT_FALSE(toolTipAt(segments, segments->buttonRect(0, button).center()).isEmpty());
}

TEST_F(ScreenTextsTest, NoControlCutsItsTextUnderALargerFont)
{
    QFont larger = font_;
    // Ten points become sixteen. The font has to be set in points, as pointSizeF() is -1 for one
    // set in pixels.
    larger.setPointSizeF(font_.pointSizeF() * 1.6);
    // Set before start(), so the window is built with the larger font and not changed to it
    // afterwards.
    QApplication::setFont(larger);
    start();
    // Wide enough for the larger texts, so that a cut text points to the control and not to a
    // narrow window.
    window->resize(1800, 900);
    showBothTools();
    showCutter();
    const auto check = [&](const char* screen) {
        SCOPED_TRACE(screen);
        int checked = 0;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Passes over the tab that is not current, which is why check() runs once for each
            // tab.
            if (!widget->isVisible())
                continue;
            const QFontMetrics metrics(widget->font());
            const std::string what = std::string(widget->metaObject()->className()) + " "
                + widget->objectName().toStdString();
            // Each widget is judged by the first branch it fits. A button is held to its size
            // hint, which counts icon and padding as well as the text.
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
                ++checked;
                EXPECT_GE(button->width(), button->sizeHint().width()) << what << " \"" << button->text().toStdString();
            } else if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()
                       && !label->wordWrap() && label->textFormat() == Qt::PlainText) {
                // Wrapped labels are left out because they may be narrower than their text, and
                // rich text because its markup would be measured as if it were shown.
                ++checked;
                EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()))
                    << what << " \"" << label->text().toStdString();
            } else if (auto* field = qobject_cast<QLineEdit*>(widget); field && !field->text().isEmpty()
                       && !qobject_cast<QComboBox*>(field->parentWidget())) {
                ++checked;
                // The field needs 6 pixels more than its text: a text 100 wide asks for a field of
                // 106. The field inside a drop-down is left to the branch for drop-downs.
                EXPECT_GE(field->width(), metrics.horizontalAdvance(field->text()) + 6)
                    << what << " \"" << field->text().toStdString();
            } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
                ++checked;
                EXPECT_GE(box->width(), box->minimumSizeHint().width()) << what;
            }
        }
        // A screen with fewer than four checked controls fails, so an empty page cannot pass.
        EXPECT_GT(checked, 3);
    };
    // showCutter() left the cutter on screen, so the converter has to be brought back before it is
    // checked.
    app->setSelectedTab(ConverterApp::converterTab);
    settle();
    check("converter");
    // The group has to reach the right edge of its button at the button's full width: a button at
    // 12 with a hint of 150 needs a group at least 162 wide.
    EXPECT_GE(window->converterView()->addGroup()->width(),
              window->converterView()->addGroup()->addButton()->x()
                  + window->converterView()->addGroup()->addButton()->sizeHint().width());
    app->setSelectedTab(ConverterApp::cutterTab);
    settle();
    check("cutter");
}

TEST_F(ScreenTextsTest, RecentFilesShowTheirNamesAndWhenWholeAtTheFirstWindowSize)
{
    start();
    ConvertingViewModel& converter = *app->convertingVM();
    converter.recentFiles().add(file(QStringLiteral("interview.wav")));
    converter.recentFiles().add(file(QStringLiteral("take.wav")));
    converter.setPresentedRecent(true);
    settle();
    QList<VelkItemView*> rows;
    ASSERT_TRUE(halyard::test::waitUntil([&] {
        // The list is built anew at each try. Without clear() two rows found twice would count as
        // four, and the condition for two could not come true any more.
        rows.clear();
        for (VelkSheetDialog* sheet : window->findChildren<VelkSheetDialog*>()) {
            if (sheet->isVisible())
                rows << sheet->findChildren<VelkItemView*>();
        }
        return rows.size() == 2 && rows.first()->isVisible();
    }));
    for (const VelkItemView* row : rows) {
        for (const QLabel* label : {row->titleLabel(), row->descriptionLabel()}) {
            EXPECT_FALSE(label->text().isEmpty());
            // Looks for the ellipsis because a shortened text fits its label and would pass the
            // width check below. The two checks together show that the name is neither shortened
            // nor clipped.
            EXPECT_FALSE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
        }
    }
    converter.setPresentedRecent(false);
}

} // namespace
