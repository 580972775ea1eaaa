/*
 * Tests a list picker sheet, the row widget it shows items in, and the rules for selecting by
 * click. The picker's fixture shares one list, one flag and one record of answers: raising the
 * flag shows the sheet, picking rows writes the list's selection, and closing the sheet reports
 * the chosen items through a callback that also notes whether the flag was still up. Items are
 * told apart by id, so most selection checks compare sets of ids. The row and click tests work
 * without a sheet, on widgets and lists of their own.
 */
#include "core/VelkList.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkItemView.h"
#include "uikit/VelkListClickSelection.h"
#include "uikit/VelkListModifier.h"
#include "uikit/VelkListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

// A plain row: its texts as given.
class TestRow final : public VelkItem
{
public:
    // Each construction draws a fresh id, while a copy keeps the id of its source. Two rows both
    // titled "A" are therefore different items, yet a row handed back by the picker still equals
    // the one put in, because equality looks at the id alone.
    explicit TestRow(QString title, QString subtitle = {}, QString description = QStringLiteral("desc"))
        : id_(QUuid::createUuid()), title_(std::move(title)), subtitle_(std::move(subtitle)),
          description_(std::move(description))
    {
    }

    QUuid id() const override { return id_; }
    QString displayTitle() const override { return title_; }
    QString displaySubtitle() const override { return subtitle_; }
    QString displayDescription() const override { return description_; }
    QUrl fileURL() const override { return QUrl::fromLocalFile(QStringLiteral("/tmp/") + title_); }

    friend bool operator==(const TestRow& a, const TestRow& b) { return a.id_ == b.id_; }

private:
    QUuid id_;
    QString title_;
    QString subtitle_;
    QString description_;
};

// What a tooltip shows, read as Qt reads it: rich text when it looks like
// markup, else the text as it stands.
QString shownToolTip(const QString& tip)
{
    // The same test decides here as in Qt's own tooltips, so a text that only happens to look like
    // markup is run through the HTML reader and comes out altered, just as a user would see it.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

QStringList titlesOf(const QList<TestRow>& rows)
{
    QStringList titles;
    for (const TestRow& row : rows)
        titles << row.displayTitle();
    titles.sort(); // the list's selected items come in no fixed order
    return titles;
}

// The initializer list copies the rows, which does no harm since the copies carry the same ids.
QSet<QUuid> idsOf(std::initializer_list<TestRow> rows)
{
    QSet<QUuid> ids;
    for (const TestRow& row : rows)
        ids.insert(row.id());
    return ids;
}

class ItemPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        host->show();
        list.append(QList<TestRow>{a, b, c});
    }

    // Presents the picker and answers its content.
    VelkListViewBase* present(bool multiple)
    {
        // The flag's value is noted at the moment of each answer, in step with the list of
        // answers, because afterwards it is down in any case. The presenter pointer is overwritten
        // on each call, so a test that presents twice deletes the earlier presenter itself.
        presenter = new VelkListModifier<TestRow>(host.get(), flag.binding(), &list, multiple,
                                                  [this](const QList<TestRow>& items) {
                                                      answers << items;
                                                      flagUpAtAnswer << flag.value();
                                                  });
        flag.setValue(true);
        return presenter->sheet() ? qobject_cast<VelkListViewBase*>(presenter->sheet()->content()) : nullptr;
    }

    // Selects the rows at these positions, as a user's click would.
    static void selectRows(VelkListViewBase* view, std::initializer_list<int> positions)
    {
        QListWidget* rows = view->listWidget();
        // Clearing first makes each call replace the selection instead of adding to it. Positions
        // must be below the number of rows, since item() gives null beyond that and the result is
        // used unchecked.
        rows->clearSelection();
        for (int position : positions)
            rows->item(position)->setSelected(true);
    }

    static void settle()
    {
        // Objects released with deleteLater() stay until an event loop runs, and processEvents()
        // alone does not remove them when no loop is running, so their events are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> host;
    TestRow a{QStringLiteral("A")};
    TestRow b{QStringLiteral("B")};
    TestRow c{QStringLiteral("C")};
    VelkList<TestRow> list;
    VelkFlag flag;
    VelkSheetPresenter* presenter = nullptr;
    QList<QList<TestRow>> answers;
    QList<bool> flagUpAtAnswer;
};

TEST_F(ItemPickerTest, AnEmptyListSaysSoAndCancelAnswersNothing)
{
    // The fixture fills the list before each test, so it is emptied here ahead of presenting.
    list.clear();
    VelkListViewBase* view = present(false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->findChild<QStackedWidget*>()->currentWidget(), view->emptyLabel());
    EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("No items."));
    EXPECT_EQ(view->emptyLabel()->size(), QSize(640, 440));
    EXPECT_FALSE(view->okButton()->isEnabled());

    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    // Cancelling still calls back, once, with an empty list. The caller learns that the sheet
    // closed, but cannot tell from the answer itself whether it was cancelled.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().isEmpty());
    EXPECT_FALSE(flag.value());
}

TEST_F(ItemPickerTest, OneSelectableRowFollowsTheUserAndOkAnswersItBeforeClosing)
{
    VelkListViewBase* view = present(false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->listWidget()->count(), 3);
    EXPECT_GE(view->listWidget()->minimumWidth(), 640);
    // OK waits for a selection in the list, not merely for rows to exist: three rows are shown and
    // it is still disabled.
    EXPECT_FALSE(view->okButton()->isEnabled());

    selectRows(view, {0});
    EXPECT_EQ(list.selection(), idsOf({a}));
    selectRows(view, {1});
    // The second click replaces the first item in the list's selection, so with one selectable row
    // there is no more than one id in it.
    EXPECT_EQ(list.selection(), idsOf({b}));
    EXPECT_TRUE(view->okButton()->isEnabled());

    QTest::mouseClick(view->okButton(), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(titlesOf(answers.first()), QStringList{"B"});
    EXPECT_EQ(flagUpAtAnswer, QList<bool>{true}); // told while the sheet still shows
    EXPECT_FALSE(flag.value());
}

TEST_F(ItemPickerTest, SeveralRowsAnswerTheListSelectionAndCancelLeavesItInTheList)
{
    VelkListViewBase* view = present(true);
    selectRows(view, {0, 1});
    EXPECT_EQ(list.selection(), idsOf({a, b}));
    QTest::mouseClick(view->okButton(), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1);
    // Sorted by titlesOf(), so the comparison does not depend on the order in which the selected
    // items come back.
    EXPECT_EQ(titlesOf(answers.first()), (QStringList{"A", "B"}));
    settle();

    // The next showing starts with no row selected, and Cancel takes nothing
    // from the list.
    flag.setValue(true);
    view = qobject_cast<VelkListViewBase*>(presenter->sheet()->content());
    EXPECT_TRUE(view->listWidget()->selectedItems().isEmpty());
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers.last().isEmpty());
    // Rows and list disagree on purpose: the rows start blank, and since nothing was clicked,
    // nothing was written over the older selection.
    EXPECT_EQ(list.selection(), idsOf({a, b}));
}

TEST_F(ItemPickerTest, ASelectionLeftInTheListEnablesOkWithoutShowingInTheRows)
{
    struct Case { bool multiple; QStringList answered; };
    // The two modes take their answer from different places. With A and C selected in the list and
    // no row marked, the multiple picker answers the list's selection, A and C, while the single
    // one answers the marked row and so gives nothing. OK is enabled in both, since that depends
    // on the list.
    const Case cases[] = {{false, {}}, {true, {"A", "C"}}};
    for (const Case& k : cases) {
        // The record belongs to the fixture and would carry over from the first case, breaking the
        // count of one below.
        answers.clear();
        list.setSelection(idsOf({a, c}));
        VelkListViewBase* view = present(k.multiple);
        EXPECT_TRUE(view->okButton()->isEnabled());
        EXPECT_TRUE(view->listWidget()->selectedItems().isEmpty());
        QTest::mouseClick(view->okButton(), Qt::LeftButton);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(titlesOf(answers.first()), k.answered) << k.multiple;
        settle();
        // Left alive, this presenter would still be bound to the same flag when the next case
        // raises it.
        delete presenter;
    }
}

TEST_F(ItemPickerTest, EscapeAnswersAsCancelDoes)
{
    VelkListViewBase* view = present(true);
    selectRows(view, {2});
    // The key goes to the sheet itself, so no window has to be active. The selection made before
    // it stays in the list, as it does with Cancel.
    QTest::keyClick(presenter->sheet(), Qt::Key_Escape);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().isEmpty());
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(list.selection(), idsOf({c}));
}

TEST_F(ItemPickerTest, RowsFollowTheListWhileTheSheetShows)
{
    VelkListViewBase* view = present(true);
    selectRows(view, {1});
    const TestRow d(QStringLiteral("D"));
    list.append(d);
    // Checked straight after the append, with no event processing between: the rows follow the
    // list at once.
    ASSERT_EQ(view->listWidget()->count(), 4);
    // The user's selection survives the redraw and was not written again.
    ASSERT_EQ(view->listWidget()->selectedItems().size(), 1);
    // The item is identified by the id kept in its user data, not by position, because the redraw
    // may have replaced the row objects.
    EXPECT_EQ(view->listWidget()->selectedItems().first()->data(Qt::UserRole).toUuid(), b.id());
    EXPECT_EQ(list.selection(), idsOf({b}));

    list.clear();
    EXPECT_EQ(view->findChild<QStackedWidget*>()->currentWidget(), view->emptyLabel());
}

TEST(VelkItemView, TheSubtitleColumnShowsOnlyWhenThereIsOne)
{
    struct Case { QString subtitle; QString description; bool subtitleShown; };
    const QString longText = QStringLiteral("A name much longer than any column of a row could ever show");
    const Case cases[] = {
        {QStringLiteral("Artist"), QStringLiteral("3:12"), true},
        {QString(), QStringLiteral("3:12"), false},
        {QString(), QString(), false}, // the description stays, empty
        {longText, longText, true},
    };
    for (const Case& c : cases) {
        const TestRow row(QStringLiteral("<b>Title</b>"), c.subtitle, c.description);
        VelkItemView view(row);
        // The view has not been shown yet, so isVisible() would be false for every label.
        // isHidden() tells whether the label itself was hidden, which is the question here.
        EXPECT_EQ(!view.subtitleLabel()->isHidden(), c.subtitleShown);
        EXPECT_FALSE(view.descriptionLabel()->isHidden());
        EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("<b>Title</b>"));
        EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
        if (c.description == longText) {
            // Shown in a row too narrow for both, a text that does not fit
            // ends in an ellipsis, inside the row.
            view.resize(640, view.sizeHint().height());
            view.show();
            EXPECT_TRUE(view.descriptionLabel()->text().endsWith(QChar(0x2026)));
            EXPECT_LE(view.descriptionLabel()->geometry().right(), view.contentsRect().right());
            EXPECT_EQ(shownToolTip(view.descriptionLabel()->toolTip()), longText);
        }
        // The height is the same in every case, with or without a subtitle and even with texts far
        // too long, so rows line up and a long text must not wrap.
        EXPECT_EQ(view.sizeHint().height(), 35);
    }
}

TEST(VelkItemView, ColumnsShowTheirWholeTextWhileTheRowHasRoomAndGiveWayWhenNot)
{
    // A recent file's description, a track's artist: wider than a fixed
    // column of old, far narrower than a row.
    const QString when = QStringLiteral("Last accessed Wednesday, 18 December 2026 at 01:18:30");
    const QString artist = QStringLiteral("The Orchestra of the Age of Enlightenment");
    struct Case { const char* name; QString title; QString subtitle; int rowWidth; bool whole; };
    const Case cases[] = {
        {"short title, wide row", QStringLiteral("take.wav"), QString(), 640, true},
        {"with a subtitle", QStringLiteral("take.wav"), artist, 900, true},
        {"a long title gives way first",
         QStringLiteral("A title much longer than the row could ever show beside its columns.wav"), artist, 900, true},
        {"a row too narrow for the columns", QStringLiteral("take.wav"), artist, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRow row(c.title, c.subtitle, when);
        VelkItemView view(row);
        view.resize(c.rowWidth, view.sizeHint().height());
        view.show();
        // The subtitle label joins the check only when there is a subtitle; otherwise it is hidden
        // and has no text to judge.
        QList<const QLabel*> columns{view.descriptionLabel()};
        if (!c.subtitle.isEmpty())
            columns << view.subtitleLabel();
        for (const QLabel* column : columns) {
            // Both columns must be whole or both cut, according to the case. At 900 the long title
            // is the one to give up its space, while at 300 even the short title leaves too little
            // room for the two columns.
            EXPECT_EQ(column->text().endsWith(QChar(0x2026)), !c.whole) << column->text().toStdString();
            EXPECT_LE(column->geometry().right(), view.contentsRect().right());
        }
        if (c.whole) {
            EXPECT_EQ(view.descriptionLabel()->text(), when);
        }
        // Holds in the 300 wide row too, so the columns shrink before the title falls below 40.
        EXPECT_GE(view.titleLabel()->width(), 40) << "the title keeps its least";
    }
}

TEST(VelkItemView, TooltipsShowTextsFromFilesAndTagsAsTheyStand)
{
    // Titles, artists and lengths come from files and their tags: markup in
    // them is text, not formatting, and spaces stay as many as there are.
    const QString notUtf8 = QFile::decodeName(QByteArray("caf\xe9 \xff.mp3"));
    const QString cases[] = {
        QStringLiteral("<b>x</b>.mp3"),
        QStringLiteral("<i>x.mp3"),
        QStringLiteral("Rock &amp; Roll <br> Side B"),
        QStringLiteral("two  spaces"),
        notUtf8,
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        const TestRow row(text, text, text);
        VelkItemView view(row);
        view.resize(640, view.sizeHint().height());
        view.show();
        for (const QLabel* label : {view.titleLabel(), view.subtitleLabel(), view.descriptionLabel()}) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            // Set as a bare tooltip, "<b>x</b>.mp3" would be taken for markup and read "x.mp3"
            // here, losing its tags. The comparison passes only if such texts are escaped first,
            // while their spaces survive the trip through HTML.
            EXPECT_EQ(shownToolTip(label->toolTip()), text);
        }
    }
    const TestRow untitled{QString(), QString(), QString()};
    VelkItemView empty(untitled);
    EXPECT_TRUE(empty.titleLabel()->toolTip().isEmpty()) << "no tooltip for no text";
}

TEST(VelkListClickSelection, CtrlOrShiftTogglesAndAPlainClickSelectsAlone)
{
    const TestRow a(QStringLiteral("A"));
    const TestRow b(QStringLiteral("B"));
    const TestRow stranger(QStringLiteral("not listed"));
    // Every case starts with A selected, and the last member is the whole selection expected
    // afterwards. An unknown id still acts as a click: with Shift there is nothing to toggle and A
    // stays, while a plain click drops A and puts nothing in its place.
    struct Case { const char* name; Qt::KeyboardModifiers keys; bool byId; const TestRow* clicked; QSet<QUuid> after; };
    const Case cases[] = {
        {"plain click", Qt::NoModifier, false, &b, {b.id()}},
        {"Alt is not a toggle", Qt::AltModifier, false, &b, {b.id()}},
        {"Shift adds", Qt::ShiftModifier, false, &b, {a.id(), b.id()}},
        {"Ctrl removes a selected item", Qt::ControlModifier, false, &a, {}},
        {"by id, plain", Qt::NoModifier, true, &b, {b.id()}},
        {"by id, Shift", Qt::ShiftModifier, true, &b, {a.id(), b.id()}},
        {"by id, Shift, unknown id", Qt::ShiftModifier, true, &stranger, {a.id()}},
        {"by id, plain, unknown id", Qt::NoModifier, true, &stranger, {}},
    };
    // The list is built anew for each case, so no selection carries over from the one before.
    for (const Case& c : cases) {
        VelkList<TestRow> list;
        list.append(QList<TestRow>{a, b});
        list.setSelection(a);
        if (c.byId)
            VelkListClickSelection::selectItemWithModifierFlags(list, c.clicked->id(), c.keys);
        else
            VelkListClickSelection::selectItemWithModifierFlags(list, *c.clicked, c.keys);
        EXPECT_EQ(list.selection(), c.after) << c.name;
    }
}

TEST(VelkListClickSelection, ReadsTheKeysHeldAtTheClick)
{
    const TestRow a(QStringLiteral("A"));
    const TestRow b(QStringLiteral("B"));
    VelkList<TestRow> list;
    list.append(QList<TestRow>{a, b});
    list.setSelection(a);
    QWidget target;
    target.show();
    // A click with Shift held: the application's keyboard state follows it.
    QTest::mouseClick(&target, Qt::LeftButton, Qt::ShiftModifier);
    // Pressed without a release, so Shift is still held when the selection call below asks for the
    // keys. That call passes no modifiers and has to read them from the application.
    QTest::keyPress(&target, Qt::Key_Shift, Qt::ShiftModifier);
    VelkListClickSelection::selectItemWithModifierFlags(list, b);
    // Released so that the held key does not carry over into later tests.
    QTest::keyRelease(&target, Qt::Key_Shift);
    // A stays selected because Shift was seen. Had the keys been read as none, this would have
    // been a plain click and left B alone.
    EXPECT_EQ(list.selection(), (QSet<QUuid>{a.id(), b.id()}));
}

} // namespace
