// The window at its smallest, 900 by 500: everything a user presses is on
// screen, and long names give way first.
#include "app/support/ShellTestBench.h"

#include "converter/ConvertingItem.h"
#include "converter/ConvertingItemDelegate.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterItem.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>


namespace {

class MinimumSizeTest : public ShellTestBench
{
protected:
    // The window at the size, with what it shows laid out again.
    void resizeWindow(const QSize& size)
    {
        window->resize(size);
        settle();
    }

    // A ready item over a file of that name.
    ConvertingItem listItem(const QString& name)
    {
        VelkMediaInfo info;
        info.format.duration = 61;
        info.format.size = 3 * 1024 * 1024;
        ConvertingItem item(file(name), info, VelkMediaFormat());
        app->convertingVM()->mediaList().append(item);
        return item;
    }
};

TEST_F(MinimumSizeTest, EveryConverterRowShowsItsButtonsAndCutsItsNamesFirst)
{
    start();
    EXPECT_EQ(window->minimumSize(), QSize(900, 500));
    const QString longName = QStringLiteral("A very long name of a live recording that goes on and on, ") + QString(60, u'x');
    // Bytes that are not UTF-8 make a name of replacement characters.
    const QString strangeName = QFile::decodeName(QByteArray("\xff\xfe caf\xe9 <i>x.wav"));
    // A finished run, a running one, one waiting and one ready: every state's button.
    const ConvertingItem finished = startConversion(QStringLiteral("done.wav"));
    const ConvertingItem running = startConversion(longName + QStringLiteral(".wav"));
    const ConvertingItem waiting = startConversion(strangeName);
    conversions->succeed(0);
    settle();
    const ConvertingItem ready = listItem(longName + QStringLiteral(" 2.wav"));
    settle();

    ConvertingListView* list = window->converterView()->listView();
    ConvertingListModel* rows = window->converterView()->listModel();
    // Wide first: the rows must follow the window as it is made smaller.
    for (const QSize& size : {QSize(1400, 800), QSize(900, 500)}) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        ASSERT_EQ(window->size(), size);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "no row is wider than the list";
        const QRect viewport = list->viewport()->rect();
        for (const ConvertingItem& item : {finished, running, waiting, ready}) {
            SCOPED_TRACE(item.inputFileName().toStdString());
            const std::optional<int> row = rows->rowOf(item.id());
            ASSERT_TRUE(row.has_value());
            const ConvertingItem& shown = rows->itemAt(*row);
            const QRect rowRect = list->visualRect(rows->index(*row));
            EXPECT_LE(rowRect.right(), viewport.right());
            const ConvertingRowLayout layout = ConvertingItemDelegate::layoutFor(rowRect, list->font(), shown);
            for (RowButton button : {RowButton::rename, RowButton::format, RowButton::state, RowButton::remove}) {
                const std::optional<QRect> place = list->buttonRect(item.id(), button);
                ASSERT_TRUE(place.has_value());
                EXPECT_TRUE(viewport.contains(*place)) << "button " << int(button);
            }
            // The columns never run into each other or into the state button.
            EXPECT_LT(layout.inputName.right(), layout.arrow.left());
            EXPECT_LT(layout.arrow.right(), layout.outputName.left());
            EXPECT_LT(layout.renameButton.right(), layout.state.left());
            EXPECT_LT(layout.formatButton.right(), layout.state.left());
            EXPECT_LT(layout.state.right(), layout.removeButton.left());
        }
    }

    // At the smallest, the long names are cut, not the row.
    const std::optional<int> row = rows->rowOf(ready.id());
    const ConvertingRowLayout layout = ConvertingItemDelegate::layoutFor(
        list->visualRect(rows->index(*row)), list->font(), rows->itemAt(*row));
    const QFontMetrics metrics(list->font());
    EXPECT_LT(layout.outputName.width(), metrics.horizontalAdvance(ready.outFileName()));
    EXPECT_LT(layout.inputName.width(), metrics.horizontalAdvance(ready.inputFileName()));

    // The bottom bar's controls are all inside the window.
    const QRect inside = window->rect();
    for (QAbstractButton* button : window->converterView()->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window.get()))
            continue;
        const QRect place(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(inside.contains(place)) << button->objectName().toStdString();
    }
}

TEST_F(MinimumSizeTest, TheCutterShowsEveryControlInsideTheSmallestWindow)
{
    start();
    app->setSelectedTab(ConverterApp::cutterTab);
    const std::shared_ptr<CutterItem> item = openItem(QStringLiteral("A long name of a take that would push things aside.wav"));
    item->addingSegment();
    settle();
    resizeWindow(QSize(900, 500));
    ASSERT_EQ(window->size(), QSize(900, 500));
    int controls = 0;
    const QRect inside = window->rect();
    for (QWidget* control : window->cutterScreen()->findChildren<QWidget*>()) {
        const bool pressed = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control)
            || qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSlider*>(control);
        if (!pressed || !control->isVisibleTo(window.get()) || qobject_cast<QScrollBar*>(control))
            continue;
        ++controls;
        const QRect place(control->mapTo(window.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(inside.contains(place)) << control->metaObject()->className() << " "
                                            << control->objectName().toStdString();
    }
    EXPECT_GE(controls, 15);
}

} // namespace
