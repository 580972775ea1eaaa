// Every sheet of the program, opened as a user opens it, is a dialog of the
// window: no minimise or maximise button, titled with what it asks, its title
// and buttons where every other sheet has them, its default answer marked,
// and the focus seen at every stop of Tab.
#include "app/support/FocusMarks.h"
#include "app/support/ShellTestBench.h"

#include "converter/ConvertingItem.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingSettingView.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterFormatGroup.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/CutterToolbar.h"
#include "cutter/views/CutterView.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkPromptVM.h"
#include "uikit/VelkPullDownBox.h"
#include "uikit/VelkSheetDialog.h"
#include "support/TestEnvironment.h"
#include "support/uikit/DesktopPalettes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string_view>
#include <vector>

namespace {

// sheetCases() is the table both tests run through: how a sheet is opened, its title and its
// default button. For each case a test starts over, opens the sheet, lets events settle and takes
// the sheet from shownSheet(), which expects one at a time. A new sheet is covered by both tests
// once it has an entry in the table.
class SheetWindowsTest : public ShellTestBench
{
protected:
    void TearDown() override { QApplication::setPalette(paletteBefore_); }

    // The one sheet showing over the window.
    VelkSheetDialog* shownSheet() const
    {
        // Stays null if no sheet is showing, so callers check the result before they use it. With
        // two showing, the failure is noted and the later one is returned.
        VelkSheetDialog* shown = nullptr;
        for (VelkSheetDialog* sheet : window->findChildren<VelkSheetDialog*>()) {
            if (sheet->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two sheets at once";
                shown = sheet;
            }
        }
        return shown;
    }

    struct SheetCase
    {
        // Names the case in the trace of a failure.
        const char* name;
        std::function<void()> open;
        // Compared with the window's title and with each visible label whose object name ends in
        // "Title".
        QString title;
        // The default button's object name; empty where a sheet has none.
        QString defaultButton;
    };

    // Every sheet, opened as a user opens it.
    std::vector<SheetCase> sheetCases()
    {
        // The functions capture the fixture and look up the window and the application when they
        // are called, not when the table is made. That is why one table can serve a whole loop in
        // which each case starts over. They must not outlive the fixture.
        return {
            {"converter's default format",
             [&] {
                 listFile();
                 window->converterView()->settingView()->settingsButton()->click();
             },
             "Output Format", "okButton"},
            {"a converter row's output name",
             [&] {
                 const ConvertingItem item = listFile();
                 ConvertingListView* list = window->converterView()->listView();
                 // The rename button is painted by the list, so the click goes to a point of its
                 // viewport. If the row has no such button, value_or() supplies an empty rectangle
                 // rather than have an empty optional read.
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                   list->buttonRect(item.id(), RowButton::rename).value_or(QRect()).center());
             },
             "Output file name", "okButton"},
            {"converter's alert",
             [&] { app->convertingVM()->alertVM()->show(QStringLiteral("No Output Folder"), QStringLiteral("Set one.")); },
             "No Output Folder", "okButton"},
            {"converter's progress", [&] { app->convertingVM()->progressVM()->show({}); }, "Progress", ""},
            {"music library", [&] { app->convertingVM()->setPresentedMusicLibrary(true); }, "Music Library", "okButton"},
            {"recent files", [&] { app->convertingVM()->setPresentedRecent(true); }, "Recent Files", "okButton"},
            {"log", [&] { app->setPresentingLog(true); }, "Log", ""},
            {"unsaved changes",
             [&] {
                 projects().savePromptVM()->show(QStringLiteral("Save changes?"), QStringLiteral("Unsaved."), true, {});
             },
             "Save changes?", "yesButton"},
            {"silence settings",
             [&] {
                 // The file has to be open in the cutter first, as editor() is null without a
                 // cutter view and the result is used unchecked. The same order holds for the
                 // other cutter cases.
                 openInCutter();
                 editor()->segmentList()->settingsButton()->click();
             },
             "Silence Detection Settings", "saveButton"},
            {"segment editor",
             [&] {
                 openInCutter();
                 // Row 0 stands for any segment and relies on an opened file having at least one.
                 editor()->segmentList()->editSegment(0);
             },
             "Edit Segment", "saveButton"},
            {"cutter's output format",
             [&] {
                 openInCutter();
                 editor()->toolbar()->formatGroup()->settingsButton()->click();
             },
             "Output Format", "okButton"},
            {"export done",
             [&] {
                 openInCutter();
                 // No export runs: the flag that presents the sheet is set directly.
                 cutter().setPresentedExportSuccess(true);
             },
             "Export completed successfully", "okButton"},
            {"export failed",
             [&] {
                 openInCutter();
                 // The error goes in before the flag that presents the sheet, so the text is there
                 // when the sheet opens.
                 cutter().setExportFailureError(QStringLiteral("ffmpeg ended with 1"));
                 cutter().setPresentedExportFailure(true);
             },
             "Export could not be completed", "okButton"},
        };
    }

    CutterEditorView* editor() const
    {
        auto* view = window->findChild<CutterView*>();
        return view ? view->editor() : nullptr;
    }

    // A ready file in the converter's list.
    ConvertingItem listFile()
    {
        const ConvertingItem item(file(QStringLiteral("song.wav")), VelkMediaInfo(), VelkMediaFormat());
        app->convertingVM()->mediaList().append(item);
        settle();
        // The returned item has the same id as the one in the list, and the rename case finds its
        // row by that id.
        return item;
    }

    const QPalette paletteBefore_ = QApplication::palette();

    // An open file in the cutter, on its tab.
    void openInCutter()
    {
        app->setSelectedTab(ConverterApp::cutterTab);
        openItem();
        settle();
    }
};

// The buttons a user sees, left to right.
QList<QPushButton*> visibleButtons(const QWidget* sheet)
{
    QList<QPushButton*> buttons;
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
        // isVisible() is true only once the sheet itself is on screen, so this has to be called
        // after the sheet has opened and settled.
        if (button->isVisible())
            buttons << button;
    }
    return buttons;
}

// What a user works in a sheet with: buttons, fields, boxes, sliders, lists.
bool isControl(const QWidget* widget)
{
    // The field inside a drop-down or a spin box is theirs, the icons inside a field the field's.
    const QWidget* owner = widget->parentWidget();
    // Has to come before the test of classes: the line edit inside a spin box is a QLineEdit too
    // and would be counted as a control of its own. A widget without a parent passes this step, as
    // a cast of null gives null.
    if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner)
        || qobject_cast<const QLineEdit*>(owner))
        return false;
    // Scroll bars are sliders by class and are accepted here, so a caller that does not want them
    // has to leave them out itself.
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const VelkPullDownBox*>(widget);
}

// The widgets Tab goes through in a window, in order.
QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    // The focus chain is a ring, so the walk ends when it is back at the window, which is not part
    // of the result.
    for (QWidget* widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain()) {
        // Tests the bit and not the whole policy, because StrongFocus and WheelFocus contain
        // TabFocus along with others.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(window) && widget->isEnabled())
            chain << widget;
    }
    return chain;
}

TEST_F(SheetWindowsTest, SheetsAreDialogsTitledWithWhatTheyAskWithTheirDefaultMarked)
{
    for (const SheetCase& c : sheetCases()) {
        SCOPED_TRACE(c.name);
        // Each case begins afresh, since a sheet left open by the case before would be a second
        // one for shownSheet().
        startOver();
        start();
        c.open();
        settle();
        VelkSheetDialog* sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);

        const Qt::WindowFlags flags = sheet->windowFlags();
        // Qt::Dialog shares a bit with Qt::Window, so a plain test for a set bit would accept an
        // ordinary window. The type is masked out and compared whole.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        // A dialog is its own window, so the way to the main window goes through its parent.
        EXPECT_EQ(sheet->window()->parentWidget()->window(), window.get());
        EXPECT_EQ(sheet->windowTitle(), c.title);

        // All default buttons are collected and the list compared, so a second default fails just
        // as a missing one does. For the log and the progress sheet the list has to be empty.
        QStringList defaults;
        for (QPushButton* button : visibleButtons(sheet)) {
            if (button->isDefault())
                defaults << button->objectName();
        }
        EXPECT_EQ(defaults, c.defaultButton.isEmpty() ? QStringList() : QStringList{c.defaultButton});

        // Laid out alike: a title at the leading edge, the last button at the trailing one.
        const int margin = sheet->style()->pixelMetric(QStyle::PM_LayoutRightMargin) + 4;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            // A sheet without a visible label of that name passes this loop, and its window title
            // has been checked above.
            if (!label->objectName().endsWith(QLatin1String("Title")) || !label->isVisible())
                continue;
            EXPECT_EQ(label->text(), c.title);
            EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
            // The margin is the style's own plus 4 pixels: with a style margin of 9 the title may
            // start at 13 at most.
            EXPECT_LE(label->mapTo(sheet, QPoint(0, 0)).x(), margin);
        }
        // Every control is reached by Tab.
        const QList<QWidget*> chain = tabChain(sheet);
        for (QWidget* widget : sheet->findChildren<QWidget*>()) {
            // Hidden and disabled controls are left out here because tabChain() leaves them out
            // too. Scroll bars are excluded since isControl() accepts them as sliders.
            if (isControl(widget) && widget->isVisibleTo(sheet) && widget->isEnabled()
                && !qobject_cast<const QScrollBar*>(widget)) {
                EXPECT_TRUE(chain.contains(widget))
                    << widget->metaObject()->className() << " " << widget->objectName().toStdString();
            }
        }

        int rightmost = 0;
        // The position is measured instead of taking the last button of the list, because
        // findChildren() follows the tree of objects and not the places on screen. Mapping the
        // point at the button's width gives its right edge.
        for (const QPushButton* button : visibleButtons(sheet))
            rightmost = qMax(rightmost, button->mapTo(sheet, QPoint(button->width(), 0)).x());
        // In a sheet 400 wide with a margin of 13 some button has to end at 387 or further right.
        // With no visible push button the value stays 0 and the check fails, so each sheet needs
        // one, the log and the progress too.
        EXPECT_GE(rightmost, sheet->width() - margin);
    }
}

TEST_F(SheetWindowsTest, EveryStopOfTabInEverySheetShowsTheFocusOnLightAndDarkPalettes)
{
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        // Three palettes stand for the rest, as each one opens every sheet and walks through its
        // stops. The names have to match those in DesktopPalettes exactly, since a palette of any
        // other name is passed over.
        if (std::string_view(named.name) != "Qt light" && std::string_view(named.name) != "Adwaita dark"
            && std::string_view(named.name) != "Fusion dark")
            continue;
        QApplication::setPalette(named.palette);
        for (const SheetCase& c : sheetCases()) {
            SCOPED_TRACE(std::string(named.name) + ", " + c.name);
            startOver();
            start();
            c.open();
            settle();
            VelkSheetDialog* sheet = shownSheet();
            ASSERT_NE(sheet, nullptr);
            // Has to come before the wait below: with nothing to take the focus, the wait would
            // run out and skip the test.
            if (tabChain(sheet).isEmpty())
                continue; // nothing to reach by Tab
            // The walk begins at the focused widget, so the sheet has to be active and hold the
            // focus itself. Activation comes from the window system and may take a while, hence
            // the wait.
            if (!halyard::test::waitUntil([&] {
                    QWidget* focused = QApplication::focusWidget();
                    return sheet->isActiveWindow() && focused && focused->window() == sheet;
                })) {
                // Leaves the whole test and not just this sheet, so the remaining sheets and
                // palettes are not looked at either.
                GTEST_SKIP() << "the platform does not activate windows";
            }
            const QList<QWidget*> stops = FocusMarks::tabStops(QApplication::focusWidget(), &settle);
            // An empty list would let the loop below pass without a single check.
            EXPECT_FALSE(stops.isEmpty());
            for (QWidget* stop : stops) {
                SCOPED_TRACE(std::string(stop->metaObject()->className()) + " " + stop->objectName().toStdString());
                // settle() is handed over so that FocusMarks can let events be handled while it
                // measures the stop.
                const FocusMarks::Mark mark = FocusMarks::of(stop, &settle);
                // The floor comes with the mark and is not a number kept here. The count of
                // changed pixels goes into the message alone, to tell a missing mark from a faint
                // one.
                EXPECT_GE(mark.standingOut, mark.wanted) << mark.changed << " pixels changed";
            }
        }
    }
}

} // namespace
