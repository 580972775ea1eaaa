/*
 * Checks how a picker over the recent files turns chosen entries into file URLs and starts access
 * to their bookmarks before it hands them over. The fixture puts a counting fake in place of the
 * standard bookmark service. Its helper opens the sheet by setting a flag; a click on OK or Cancel
 * then runs the callback, which notes the URLs together with the number of accesses started by
 * that moment.
 */
#include "services/documents/VelkRecentFiles.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkItemView.h"
#include "uikit/VelkRecentPickerModifier.h"

#include "support/FakeBookmarkService.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using halyard::test::settingsStore;

// The lists made here store their entries under this key, so it is removed before and after each
// test; entries left behind would change the row counts.
const QString key = QStringLiteral("recent_picker_test");

class RecentPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsStore().remove(key);
        // Set before a test makes items or lists, so that the accesses they start are counted by
        // the fake.
        BookmarkService::setStandard(&bookmarks);
        ASSERT_TRUE(folder.isValid());
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        host->show();
    }
    void TearDown() override
    {
        host.reset();
        // The fake dies with the fixture, so the standard service must not go on pointing at it.
        BookmarkService::setStandard(nullptr);
        settingsStore().remove(key);
    }

    QUrl file(const QString& name)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QUrl::fromLocalFile(f.fileName());
    }

    // Gives the content of the sheet that setting the flag opens, or null if it is not a list
    // view. The pointer belongs to that one sheet: after reopening, the content has to be fetched
    // again.
    VelkListViewBase* present(VelkRecentFiles& recents, bool multiple)
    {
        presenter = new VelkRecentPickerModifier(host.get(), flag.binding(), &recents.list(), multiple,
                                                 [this](const QList<QUrl>& urls) {
                                                     answers << urls;
                                                     // Counted inside the callback, so that an access
                                                     // started only after the answer would not be
                                                     // included.
                                                     startsAtAnswer << bookmarks.startAccessCount;
                                                 });
        flag.setValue(true);
        return qobject_cast<VelkListViewBase*>(presenter->sheet()->content());
    }

    FakeBookmarkService bookmarks;
    QTemporaryDir folder;
    std::unique_ptr<QWidget> host;
    VelkFlag flag;
    VelkRecentPickerModifier* presenter = nullptr;
    QList<QList<QUrl>> answers;
    QList<int> startsAtAnswer;
};

TEST_F(RecentPickerTest, ConfirmedEntriesComeBackAsFilesWithAccessStartedInOrder)
{
    const QUrl kept = file(QStringLiteral("kept.wav"));
    const QUrl gone = file(QStringLiteral("gone.wav"));
    std::optional<VelkRecentItem> first = VelkRecentItem::make(gone);
    std::optional<VelkRecentItem> second = VelkRecentItem::make(kept);
    ASSERT_TRUE(first && second);
    QFile::remove(gone.toLocalFile()); // the picker does not look

    struct Case { bool refuse; };
    for (const Case& c : {Case{false}, Case{true}}) {
        // Both are stopped first, so that isAccessing() below tells of this round's confirmation
        // and not of an access still open from before.
        first->bookmark()->stopAccess();
        second->bookmark()->stopAccess();
        bookmarks.refuseAccess = c.refuse;
        const int before = bookmarks.startAccessCount;
        // A refused access drops nothing: both URLs come back in the order given, and the count
        // still rises by 2.
        EXPECT_EQ(VelkRecentPickerModifier::confirmURLs({*first, *second}), (QList<QUrl>{gone, kept}));
        EXPECT_EQ(bookmarks.startAccessCount - before, 2) << c.refuse;
        EXPECT_EQ(first->bookmark()->isAccessing(), !c.refuse);
    }
    EXPECT_TRUE(VelkRecentPickerModifier::confirmURLs({}).isEmpty());
}

TEST_F(RecentPickerTest, OkAnswersThePickedFilesAndCancelAnswersNothing)
{
    VelkRecentFiles recents(200, key);
    const QUrl one = file(QStringLiteral("one.mp3"));
    const QUrl two = file(QStringLiteral("two.mp3"));
    const QUrl three = file(QStringLiteral("three.mp3"));
    recents.add(one);
    recents.add(two);
    recents.add(three);

    VelkListViewBase* view = present(recents, true);
    ASSERT_EQ(view->listWidget()->count(), 3);
    // Rows show the file's name and when it was opened, without a subtitle.
    auto* row = qobject_cast<VelkItemView*>(view->listWidget()->itemWidget(view->listWidget()->item(0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLabel()->text(), QStringLiteral("three.mp3"));
    EXPECT_TRUE(row->descriptionLabel()->text().startsWith(QStringLiteral("Last accessed ")));
    EXPECT_TRUE(row->subtitleLabel()->isHidden());

    // The file added last comes first, so row 0 is three.mp3 and row 2 is one.mp3.
    view->listWidget()->item(0)->setSelected(true);
    view->listWidget()->item(2)->setSelected(true);
    for (const VelkRecentItem& entry : recents.list().items())
        entry.bookmark()->stopAccess();
    const int before = bookmarks.startAccessCount;
    QTest::mouseClick(view->okButton(), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1);
    // Compared as sets, since this test does not fix the order of the picked files.
    EXPECT_EQ(QSet<QUrl>(answers.first().begin(), answers.first().end()), (QSet<QUrl>{three, one}));
    EXPECT_EQ(startsAtAnswer.first() - before, 2); // both started before the answer
    EXPECT_FALSE(flag.value());

    // Carries out the deletions put off until now, so that the first sheet does not linger when
    // the flag opens the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    flag.setValue(true);
    view = qobject_cast<VelkListViewBase*>(presenter->sheet()->content());
    const int beforeCancel = bookmarks.startAccessCount;
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers.last().isEmpty());
    EXPECT_EQ(bookmarks.startAccessCount, beforeCancel);
}

TEST_F(RecentPickerTest, AnEmptyRecentListShowsNoItems)
{
    VelkRecentFiles recents(200, key);
    VelkListViewBase* view = present(recents, false);
    EXPECT_EQ(view->findChild<QStackedWidget*>()->currentWidget(), view->emptyLabel());
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    // Cancelling still answers once, with an empty list.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().isEmpty());
}

} // namespace
