// The converter's screen, offscreen, on a view model with a fake tool.
#include "converter/AddFilesGroup.h"
#include "converter/ConvertingItemDelegate.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingSettingView.h"
#include "converter/ConvertingView.h"
#include "converter/ImportPlaceholderView.h"
#include "converter/OutputNameEditor.h"
#include "converter/OutputNameView.h"
#include "converter/ProgressRingAnimator.h"
#include "converter/support/ConverterMedia.h"
#include "converter/support/ConverterTestBench.h"
#include "platform/LocalBookmarkService.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkRecentFiles.h"
#include "services/pipeline/VelkImporter.h"
#include "services/tools/MediaProbe.h"
#include "support/CountingKeyValueStore.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"
#include "support/uikit/FakeFilePanelService.h"
#include "support/uikit/FakeWorkspace.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkFormatView.h"
#include "uikit/VelkListViewBase.h"
#include "uikit/VelkOutputFolderField.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkPullDownBox.h"
#include "uikit/VelkSheetPresenter.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

using State = VelkTaskState;
using halyard::test::waitUntil;

// Access refused to the files named, granted to all others.
class RefusingBookmarks final : public BookmarkService
{
public:
    // Making and resolving bookmarks works even for a refused file. The refusal comes solely from
    // startAccessing, so a test sees the step where access is asked for fail, not an earlier one.
    std::optional<QByteArray> makeBookmarkData(const QUrl& url, Options options, QString* error) override
    {
        return local.makeBookmarkData(url, options, error);
    }
    std::optional<Resolved> resolveBookmarkData(const QByteArray& data, Options options, QString* error) override
    {
        return local.resolveBookmarkData(data, options, error);
    }
    // The refused list is looked at first, so a refused address gives false without reaching the
    // local service. The match is on the whole QUrl, so a test must list the very address it later
    // picks.
    bool startAccessing(const QUrl& url) override { return !refused.contains(url) && local.startAccessing(url); }
    void stopAccessing(const QUrl& url) override { local.stopAccessing(url); }

    LocalBookmarkService local;
    QList<QUrl> refused;
};

// Chooses the container in the sheet's first box, as from its menu.
void pickContainer(VelkFormatView* sheet, const QString& container)
{
    // A failed ASSERT in this helper returns from the helper alone; the calling test runs on and
    // fails at its own expectations.
    VelkPullDownBox* box = sheet->box(VelkFormatRow::format);
    ASSERT_NE(box, nullptr);
    // The position among the options is used as the position in the menu, so this relies on both
    // having the same order. A container that isn't offered gives -1, and the check stops before
    // that reaches at().
    const qsizetype position = box->options().indexOf(container);
    ASSERT_GE(position, 0);
    box->menu()->actions().at(position)->trigger();
}

// Fixture for the tests below: it adds the view, fake panels, a fake workspace and bookmarks that
// can refuse to the bench's view model. SetUp makes a model but no view; a test may replace the
// model first and then calls showView, because the view keeps a plain pointer to it. The helpers
// find rows by item id and click in the viewport, and the results are read back from the model.
class ConvertingViewTest : public ConverterTestBench
{
protected:
    void SetUp() override
    {
        // Set before the model is built, so that whatever the model asks of the standard service
        // already goes to this one.
        BookmarkService::setStandard(&bookmarks);
        makeViewModel();
    }
    void TearDown() override
    {
        // The view goes first, while the model it points to and the bookmark service are still
        // there. The standard service is then unset because it points at a member that dies with
        // the fixture.
        view.reset();
        BookmarkService::setStandard(nullptr);
    }

    void showView()
    {
        // The view gets a plain pointer. Calling makeViewModel after this would leave the view on
        // the old model, so tests that want their own probe call it before.
        view = std::make_unique<ConvertingView>(vm.get());
        view->resize(1100, 500);
        view->show();
        // The simulated clicks and the painted rows need a window that is really exposed, and the
        // key tests need it active. That is why activation and a round of events follow.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        QCoreApplication::processEvents();
    }

    QWidget* viewport() const { return view->listView()->viewport(); }
    QPoint pointOf(const ConvertingItem& item, RowButton button) const
    {
        // The id is what counts, so an old copy of the item still finds its row. With no rectangle
        // the expectation fails, and an empty one stands in so that the test goes on instead of
        // reading an empty optional.
        const std::optional<QRect> rect = view->listView()->buttonRect(item.id(), button);
        EXPECT_TRUE(rect.has_value());
        return rect.value_or(QRect()).center();
    }
    void press(const ConvertingItem& item, RowButton button)
    {
        // The row buttons are areas within the list's viewport, so the click goes to the viewport
        // at a point in its coordinates. Events are processed afterwards so that work the click
        // has queued is done before the test looks.
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, pointOf(item, button));
        QCoreApplication::processEvents();
    }
    // A click on the row away from its buttons (on its artwork).
    void clickRow(const ConvertingItem& item, Qt::KeyboardModifiers modifiers = {})
    {
        // The item must be in the list: the optional row is read without a check.
        const int row = *view->listModel()->rowOf(item.id());
        const QRect rect = view->listView()->visualRect(view->listModel()->index(row));
        // The layout is computed by the delegate's own function from the row's rectangle and the
        // list's font, so the click follows the layout if it changes.
        const ConvertingRowLayout layout = ConvertingItemDelegate::layoutFor(rect, view->listView()->font(), item);
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, layout.artwork.center());
    }
    // The one sheet window showing, if any.
    template <typename Content>
    Content* sheetContent() const
    {
        // Sheets are windows of their own, so they are sought among the top-level widgets and not
        // under the view. Hidden ones are passed over, as a closed sheet may still exist. The
        // order of the windows isn't defined, so the result is clear only while a single window
        // showing holds such content.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto* content = top->findChild<Content*>())
                return content;
        }
        return nullptr;
    }

    RefusingBookmarks bookmarks;
    ScopedFakeFilePanels panels;
    ScopedFakeWorkspace workspace;
    // Declared last, so it is also destroyed first among these members if TearDown hasn't already
    // let it go.
    std::unique_ptr<ConvertingView> view;
};

TEST_F(ConvertingViewTest, AnEmptyListShowsThePlaceholderAndItsActions)
{
    showView();
    auto* pages = view->findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    // The page is compared by widget, not by index, so the order of the stack's pages doesn't
    // matter here.
    EXPECT_EQ(pages->currentWidget(), view->placeholder());
    EXPECT_FALSE(view->isAddShortcutLive());

    view->placeholder()->musicLibraryButton()->click();
    // The button does no more here than raise a flag in the model. The test lowers it by hand, so
    // that the same flag can show below that the menu raises it too.
    EXPECT_TRUE(vm->isPresentedMusicLibrary());
    vm->setPresentedMusicLibrary(false);

    const ConvertingItem item = addItem("a.wav");
    // No events are processed in between: the page must change as a direct result of the item's
    // arrival.
    EXPECT_NE(pages->currentWidget(), view->placeholder());
    EXPECT_TRUE(view->isAddShortcutLive());
    // Nothing selected: no removing, and the batch button offers to convert, disabled.
    EXPECT_FALSE(view->removeButton()->isEnabled());
    EXPECT_FALSE(view->batchButton()->isEnabled());
    EXPECT_EQ(view->batchButton()->property("symbol").toString(),
              QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.circle"));

    // The chevron's menu raises the library and the recent files.
    const QList<QAction*> sources = view->addGroup()->sourceMenu()->actions();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0]->text(), QStringLiteral("Music Library"));
    EXPECT_EQ(sources[1]->text(), QStringLiteral("Recent"));
    sources[1]->trigger();
    EXPECT_TRUE(vm->isPresentedRecent());
    vm->setPresentedRecent(false);
    sources[0]->trigger();
    EXPECT_TRUE(vm->isPresentedMusicLibrary());
    vm->setPresentedMusicLibrary(false);

    vm->mediaList().remove(item);
    EXPECT_EQ(pages->currentWidget(), view->placeholder());
}

TEST_F(ConvertingViewTest, EntriesPickedFromTheRecentListAreImportedAndMoveToItsTop)
{
    // This replaces the model from SetUp with one that probes through FFMpegService and its
    // process runner. Real processes are started, hence the limit of a minute on the waits below.
    makeViewModel(2, [](const QUrl& url, const ToolTick& stop) { return FFMpegService::mediaInfo(url, FFMpegService::processRunner(), stop); });
    showView();
    const QUrl older = ConverterMedia::url("tone.wav");
    const QUrl newer = ConverterMedia::url("tone.mp3");
    vm->recentFiles().add(older);
    // The file added last stands first in the recent list, so row 0 is "newer" and row 1 is
    // "older".
    vm->recentFiles().add(newer);

    vm->setPresentedRecent(true);
    VelkListViewBase* picker = sheetContent<VelkListViewBase>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->listWidget()->count(), 2);
    picker->listWidget()->item(1)->setSelected(true); // the older one
    picker->okButton()->click();
    EXPECT_FALSE(vm->isPresentedRecent());
    ASSERT_TRUE(waitUntil([&] { return vm->mediaList().count() == 1; }, 60000));
    EXPECT_EQ(vm->mediaList().items().first().fileURL(), older);
    // Importing a file that is already listed moves it up instead of adding it twice: {newer,
    // older} becomes {older, newer}, still two entries.
    EXPECT_EQ(vm->recentFiles().urls(), (QList<QUrl>{older, newer}));
}

TEST_F(ConvertingViewTest, ThreeFilesFromTheOpenPanelAreImportedAndRecordedAsRecent)
{
    makeViewModel(2, [](const QUrl& url, const ToolTick& stop) { return FFMpegService::mediaInfo(url, FFMpegService::processRunner(), stop); });
    showView();
    const QList<QUrl> chosen{ConverterMedia::url("tone.wav"), ConverterMedia::url("tone.flac"),
                             ConverterMedia::url("tone.mp3")};
    // The file in the middle is refused, so the test also shows that a refusal doesn't stop the
    // files after it.
    bookmarks.refused = {chosen[1]};
    panels->scriptFiles(chosen);
    view->placeholder()->openButton()->click();
    // The answer was scripted before the click, so the request is already recorded when click()
    // returns.
    ASSERT_EQ(panels->requests().size(), 1);
    const FilePanelService::OpenRequest* request = panels->requests().first().open();
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(request->allowedTypes.has_value());
    EXPECT_TRUE(request->allowedTypes->contains(QStringLiteral("flac")));
    EXPECT_TRUE(request->allowedTypes->contains(QStringLiteral("mp3")));

    // The import's own task ends a moment after its last file reaches the list.
    ASSERT_TRUE(waitUntil([&] { return vm->mediaList().count() == 2 && VelkImporter::runningImportCount() == 0; },
                          60000));
    // Files are recorded in the order chosen, each going on top: first chosen[0], then chosen[2],
    // which gives {chosen[2], chosen[0]}.
    EXPECT_EQ(vm->recentFiles().urls(), (QList<QUrl>{chosen[2], chosen[0]})) << "the refused file is left out";

    // A cancelled panel changes nothing.
    panels->scriptFiles({});
    // The list has items now, so the placeholder is off screen and the panel is opened from the
    // "Add" group instead.
    view->addGroup()->addButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm->recentFiles().urls().size(), 2);
    EXPECT_EQ(VelkImporter::runningImportCount(), 0);
}

TEST_F(ConvertingViewTest, ManyFilesFromTheOpenPanelShowTheSheetBeforeAnyIsProbedAndAreRecordedOnce)
{
    // What made 300 picked files wait seconds for any sign: the recent list
    // stored itself, the whole settings file with it, once for each file.
    CountingKeyValueStore store(halyard::test::settingsStore());
    // The counting store wraps the test settings and is installed before the model is made, so
    // that the model's writes are counted too.
    KeyValueStore::setStandard(&store);
    // A shared pointer to nothing still runs its deleter, so this acts as a scope guard: the plain
    // store comes back even when an ASSERT leaves the test early. Being declared after the
    // counting store, it runs before that store is destroyed.
    const std::shared_ptr<void> restore(nullptr,
                                        [](void*) { KeyValueStore::setStandard(&halyard::test::settingsStore()); });
    const auto recentWrites = [&] { return store.writeCount(ConvertingViewModel::recentFilesKey); };
    int probesBeforeTheSheet = 0;
    int probes = 0;
    // The fake probe reads the model's pointer when it is called, not when it is made, so it asks
    // the new model whether its sheet is up. It returns a finished future, and no process is
    // started.
    makeViewModel(2, [&](const QUrl&, const ToolTick&) {
        ++probes;
        if (!vm->progressVM()->isPresented())
            ++probesBeforeTheSheet;
        return QtFuture::makeReadyFuture(mediaInfoOf(1));
    });
    // Empty means that the sheet never showed, which zero writes alone could not tell. The handler
    // below fills it at the first showing and leaves it alone after that.
    std::optional<int> writesBeforeTheSheet;
    QObject::connect(vm->progressVM(), &VelkProgressVM::isPresentedChanged, vm.get(), [&](bool presented) {
        if (presented && !writesBeforeTheSheet)
            writesBeforeTheSheet = recentWrites();
    });
    showView();
    QList<QUrl> chosen;
    for (int i = 0; i < 300; ++i) {
        // The number is padded to three digits, so 7 gives "track 007.mp3". The files are empty
        // but exist on disk; their content doesn't matter, since the probe makes up its answer.
        const QString path = sourceFolder.filePath(QStringLiteral("track %1.mp3").arg(i, 3, 10, QLatin1Char('0')));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        chosen << QUrl::fromLocalFile(path);
    }
    panels->scriptFiles(chosen);
    view->addGroup()->addButton()->click();
    // Both conditions are needed: the list may be full a moment before the import's task has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return VelkImporter::runningImportCount() == 0 && vm->mediaList().count() == 300; },
                          60000));

    ASSERT_TRUE(writesBeforeTheSheet.has_value()) << "the sheet never showed";
    // Zero or one: the list may be stored before or after the sheet appears, but not file by file.
    // The next line then pins the total to one write.
    EXPECT_LE(*writesBeforeTheSheet, 1);
    EXPECT_EQ(recentWrites(), 1);
    EXPECT_EQ(probes, 300);
    EXPECT_EQ(probesBeforeTheSheet, 0);
    const QList<QUrl> recent = vm->recentFiles().urls();
    // The recent list holds 200, newest first. Of 300 files, 0 to 299, the entries run from 299
    // down to 100, so the last one is chosen.at(100).
    ASSERT_EQ(recent.size(), 200);
    EXPECT_EQ(recent.first(), chosen.last());
    EXPECT_EQ(recent.last(), chosen.at(100));
}

TEST_F(ConvertingViewTest, DroppedFilesAreImportedAndNothingElseIs)
{
    makeViewModel(2, [](const QUrl& url, const ToolTick& stop) { return FFMpegService::mediaInfo(url, FFMpegService::processRunner(), stop); });
    showView();
    // Sends the enter and the drop straight to the view and returns whether each was accepted. The
    // drop is sent even after a refused enter, which a real drag would not do, so both handlers
    // are tested on their own.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view.get(), &enter);
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view.get(), &dropped);
        return std::make_pair(enter.isAccepted(), dropped.isAccepted());
    };

    EXPECT_EQ(drop({QUrl(QStringLiteral("https://example.com/song.mp3"))}), std::make_pair(false, false));
    // One local file is enough for the whole drop to be accepted. The web address beside it is
    // left out, so the count below is 1 and not 2.
    EXPECT_EQ(drop({ConverterMedia::url("tone.wav"), QUrl(QStringLiteral("https://example.com/x"))}),
              std::make_pair(true, true));
    ASSERT_TRUE(waitUntil([&] { return vm->mediaList().count() == 1 && VelkImporter::runningImportCount() == 0; },
                          60000));
    EXPECT_TRUE(vm->recentFiles().isEmpty()) << "dropped files are not recent files";

    // Any file is taken; one that is not audio ends in the alert.
    EXPECT_EQ(drop({ConverterMedia::url("notes.txt")}), std::make_pair(true, true));
    ASSERT_TRUE(waitUntil([&] { return vm->alertVM()->isPresented(); }, 60000));
    // The file that failed adds no row; the one item is still tone.wav.
    EXPECT_EQ(vm->mediaList().count(), 1);
}

TEST_F(ConvertingViewTest, RemoveTakesTheRemovableRowsOfTheSelection)
{
    // Without an output folder a conversion would not start, and this test needs one running.
    setOutputFolder();
    showView();
    const ConvertingItem ready = addItem("ready.wav");
    const ConvertingItem running = addItem("running.wav");
    const ConvertingItem done = addItem("done.wav");
    setState(done, State::complete);
    // The three rows now stand for the three cases: ready, converting and complete.
    control(running)->start();

    clickRow(ready);
    EXPECT_TRUE(view->removeButton()->isEnabled());
    clickRow(running, Qt::ControlModifier);
    EXPECT_EQ(vm->mediaList().selection(), (QSet<QUuid>{ready.id(), running.id()}));
    EXPECT_EQ(view->batchButton()->property("symbol").toString(),
              QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.circle"))
        << "a ready item among them: convert";

    view->removeButton()->click();
    EXPECT_FALSE(vm->mediaList().exists(ready.id()));
    EXPECT_TRUE(vm->mediaList().exists(running.id()));
    // The converting row stays in the list and stays selected. With it alone, nothing can be
    // removed and nothing is ready, so the remove button goes dead and the batch button turns to
    // stopping.
    EXPECT_EQ(vm->mediaList().selection(), QSet<QUuid>{running.id()});
    EXPECT_EQ(view->listView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_FALSE(view->removeButton()->isEnabled());
    EXPECT_EQ(view->batchButton()->property("symbol").toString(), QStringLiteral("stop.circle"));

    // The row's own cross waits while the item converts; Delete takes a complete one.
    press(running, RowButton::remove);
    EXPECT_TRUE(vm->mediaList().exists(running.id()));
    // A plain click replaces the selection, so the converting row is no longer part of what Delete
    // acts on.
    clickRow(done);
    QTest::keyClick(view->listView(), Qt::Key_Delete);
    EXPECT_FALSE(vm->mediaList().exists(done.id()));
}

TEST_F(ConvertingViewTest, RenamingGoesThroughTheSheetAndRefusesNamesThatCannotBeFiles)
{
    setOutputFolder();
    showView();
    const ConvertingItem item = addItem("Take.wav");
    setState(item, State::complete, std::nullopt, QUrl::fromLocalFile(outputPath("Take.mp3")));

    // The item starts out complete with an output file, so that the rename can be seen to undo
    // both.
    press(item, RowButton::rename);
    ASSERT_TRUE(view->outputNameEditor()->isPresented());
    OutputNameView* sheet = sheetContent<OutputNameView>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->field()->text(), QStringLiteral("Take"));
    EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("Name"));
    struct Case { const char* typed; bool ok; };
    // The cases run in this order for a reason: the last leaves the valid name "Take 2" in the
    // field, and Return below confirms exactly that. Two spaces count as a valid name; an empty
    // field doesn't.
    for (const Case& c : {Case{"", false}, Case{"a/b", false}, Case{"..", false}, Case{"  ", true},
                          Case{"Take 2", true}}) {
        sheet->field()->selectAll();
        // Selecting all and pressing Backspace empties the field as a user would. For the case ""
        // nothing more is typed, so the emptied field is itself the case.
        QTest::keyClick(sheet->field(), Qt::Key_Backspace);
        QTest::keyClicks(sheet->field(), QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet->okButton()->isEnabled(), c.ok) << c.typed;
    }
    // "OK" is the sheet's default: Return in the field gives it.
    EXPECT_TRUE(sheet->okButton()->isDefault());
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_FALSE(view->outputNameEditor()->isPresented());
    // The item held by the test is a copy from before the rename, so the present state is fetched
    // through current().
    EXPECT_EQ(current(item).outFileName(), QStringLiteral("Take 2"));
    EXPECT_EQ(stateOf(item), State::ready) << "renamed, it can be converted again";
    EXPECT_FALSE(current(item).outputURL().has_value());

    press(item, RowButton::rename);
    // The sheet is looked up again, since the first one was closed and its pointer must not be
    // used any more.
    sheet = sheetContent<OutputNameView>();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->field(), QStringLiteral(" more"));
    sheet->cancelButton()->click();
    EXPECT_EQ(current(item).outFileName(), QStringLiteral("Take 2"));

    // No renaming while it converts.
    control(item)->start();
    press(item, RowButton::rename);
    EXPECT_FALSE(view->outputNameEditor()->isPresented());
}

TEST_F(ConvertingViewTest, TheStateButtonStartsStopsShowsTheLogOrRevealsTheFile)
{
    setOutputFolder();
    showView();
    const ConvertingItem item = addItem("Song.wav");
    EXPECT_EQ(ConvertingItemDelegate::stateHelp(current(item)), QString());

    press(item, RowButton::state);
    // The same button does both: pressed on a ready item it starts the run, and pressed again it
    // stops it and the item is ready at once.
    EXPECT_EQ(stateOf(item), State::processing);
    press(item, RowButton::state);
    EXPECT_EQ(stateOf(item), State::ready);
    // A stop the user asked for is no failure to show.
    tool->tick(0, 0.2);
    EXPECT_FALSE(current(item).isFailed());
    EXPECT_EQ(ConvertingItemDelegate::stateHelp(current(item)), QString());

    // Failure isn't a state of its own: the item is complete and carries an error message. That
    // message decides both the help text and that the press opens the log.
    setState(item, State::complete, QStringLiteral("No space left on device"));
    EXPECT_TRUE(current(item).isFailed());
    EXPECT_EQ(ConvertingItemDelegate::stateHelp(current(item)),
              QStringLiteral("Export failed \u2014 click for details"));
    press(item, RowButton::state);
    EXPECT_TRUE(vm->isPresentedLog());
    vm->setPresentedLog(false);

    setState(item, State::complete, std::nullopt, QUrl::fromLocalFile(outputPath("Song.mp3")));
    EXPECT_EQ(ConvertingItemDelegate::stateHelp(current(item)), QStringLiteral("Click to show output file"));
    press(item, RowButton::state);
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(workspace->revealed.size(), 1);
    EXPECT_EQ(workspace->revealed.first(), QList<QUrl>{QUrl::fromLocalFile(outputPath("Song.mp3"))});

    // Complete without a file: nothing.
    setState(item, State::complete);
    press(item, RowButton::state);
    // The count is still 1 from the earlier press, so this one revealed nothing.
    EXPECT_EQ(workspace->revealed.size(), 1);
}

TEST_F(ConvertingViewTest, TheGearEditsTheRowsFormatOrEveryRows)
{
    showView();
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    // The ASSERT inside leaves this lambda and not the test. The sheet is looked up at each call,
    // as each press of the gear opens another.
    const auto pickIn = [&](const QString& container) {
        VelkFormatView* sheet = sheetContent<VelkFormatView>();
        ASSERT_NE(sheet, nullptr);
        pickContainer(sheet, container);
    };

    press(a, RowButton::format);
    ASSERT_NE(view->formatSheet(), nullptr);
    pickIn(QStringLiteral("flac"));
    sheetContent<VelkFormatView>()->okButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(current(a).outputFormat().formatID, VelkFormatID::flac_f);
    // The other row still has a default-made format, so "OK" reaches no further than the row whose
    // gear was pressed.
    EXPECT_EQ(current(b).outputFormat(), VelkMediaFormat());
    EXPECT_FALSE(control(a)->isPresentedFormat());

    press(b, RowButton::format);
    pickIn(QStringLiteral("wav"));
    sheetContent<VelkFormatView>()->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(current(b).outputFormat(), VelkMediaFormat());

    press(b, RowButton::format);
    pickIn(QStringLiteral("wav"));
    sheetContent<VelkFormatView>()->applyToAllButton()->click();
    QCoreApplication::processEvents();
    // Row a was set to flac above, so this shows that applying to all also overwrites a format
    // chosen for a single row.
    EXPECT_EQ(current(a).outputFormat().formatID, VelkFormatID::wav);
    EXPECT_EQ(current(b).outputFormat().formatID, VelkFormatID::wav);
}

TEST_F(ConvertingViewTest, SelectionsMadeElsewhereShowAndTheBatchButtonActsOnThem)
{
    showView();
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    vm->mediaList().setSelection(QSet<QUuid>{a.id(), b.id()});
    // The selection was set on the model; the list view must take it over without a click.
    EXPECT_EQ(view->listView()->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(view->batchButton()->isEnabled());

    view->batchButton()->click();
    // With no output folder the batch button raises the alert and starts nothing, so the items are
    // still ready.
    EXPECT_EQ(vm->alertVM()->title(), QStringLiteral("No Output Folder"));
    EXPECT_EQ(stateOf(a), State::ready);

    setOutputFolder();
    view->batchButton()->click();
    EXPECT_EQ(stateOf(a), State::processing);
    EXPECT_EQ(stateOf(b), State::processing);
    EXPECT_EQ(view->batchButton()->property("symbol").toString(), QStringLiteral("stop.circle"));
    view->batchButton()->click();
    EXPECT_EQ(stateOf(a), State::ready);
    EXPECT_EQ(stateOf(b), State::ready);

    // Rows leaving the list do not write the view's selection back.
    vm->mediaList().setSelectionValue({a.id()});
    tool->tick(0, 0.2);
    tool->tick(1, 0.2);
    // Item b leaves the list while a is selected. If the view wrote its own selection back as the
    // row went, the model's choice of a could be lost.
    control(b)->remove();
    EXPECT_EQ(vm->mediaList().selection(), QSet<QUuid>{a.id()});
}

TEST_F(ConvertingViewTest, CtrlOAddsFilesOnlyWhileAddIsOnScreenAndTheOtherActionGivesWay)
{
    showView();
    // This action outlives the view, which is destroyed below, so its shortcut can be checked
    // afterwards.
    QAction openProject(QStringLiteral("Open Project..."));
    openProject.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    view->addAction(&openProject);
    int projectOpened = 0;
    QObject::connect(&openProject, &QAction::triggered, [&] { ++projectOpened; });
    // Qt triggers neither of two actions that hold the same key in one window. So the key has to
    // be taken from this action while "Add" is live, and given back later.
    view->shareAddShortcutWith(&openProject);
    // The spy starts after the sharing, so it holds just the changes that come from the list
    // filling and emptying.
    QSignalSpy live(view.get(), &ConvertingView::addShortcutLiveChanged);

    // Empty list: the project's action has the key.
    QTest::keyClick(view.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(projectOpened, 1);
    EXPECT_EQ(panels->requests().size(), 0);

    addItem("a.wav");
    ASSERT_FALSE(live.isEmpty());
    EXPECT_TRUE(live.last().at(0).toBool());
    EXPECT_TRUE(openProject.shortcut().isEmpty());
    QTest::keyClick(view.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(projectOpened, 1);
    EXPECT_EQ(panels->requests().size(), 1) << "Ctrl+O opened the open panel";
    // Nothing was scripted for this panel, so its request is still waiting. It is answered here
    // with no files, as a cancelled panel would be.
    EXPECT_TRUE(panels->answerNextFiles({}));

    vm->mediaList().clear();
    EXPECT_FALSE(live.last().at(0).toBool());
    EXPECT_EQ(openProject.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QTest::keyClick(view.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(projectOpened, 2);
    EXPECT_EQ(panels->requests().size(), 1);

    // A view that goes while "Add" is live gives the key back.
    addItem("b.wav");
    EXPECT_TRUE(openProject.shortcut().isEmpty());
    view.reset();
    // The key comes back although the list still had an item: the view's end is enough to restore
    // it.
    EXPECT_EQ(openProject.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST_F(ConvertingViewTest, TheDefaultFormatPanelWaitsForItemsAndStoresWhatIsPicked)
{
    showView();
    ConvertingSettingView* panel = view->settingView();
    EXPECT_FALSE(panel->picker()->isEnabled());
    EXPECT_FALSE(panel->settingsButton()->isEnabled());
    EXPECT_EQ(panel->picker()->currentText(), QStringLiteral("mp3"));
    QStringList offered;
    for (int i = 0; i < panel->picker()->count(); ++i)
        offered << panel->picker()->itemText(i);
    // The order matters too: one step down from "mp3" must land on "m4a" in the key press below.
    EXPECT_EQ(offered, (QStringList{"aiff", "mp2", "mp3", "m4a", "flac", "wav", "oga", "mka", "opus"}));

    const ConvertingItem selected = addItem("a.wav");
    vm->mediaList().setSelection(selected);
    ASSERT_TRUE(panel->picker()->isEnabled());
    QTest::keyClick(panel->picker(), Qt::Key_Down); // mp3 -> m4a, as the user would
    // The whole format is compared, not just its id: a pick stores the first choices for that
    // container, and the selected item takes the same format.
    EXPECT_EQ(vm->defOutputFormat(), VelkMediaFormat::firstChoicesFor(VelkFormatID::m4a));
    EXPECT_EQ(current(selected).outputFormat(), vm->defOutputFormat());

    // The sheet works on a copy: Cancel loses the edit.
    panel->settingsButton()->click();
    VelkFormatView* sheet = sheetContent<VelkFormatView>();
    ASSERT_NE(sheet, nullptr);
    pickContainer(sheet, QStringLiteral("wav"));
    sheet->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm->defOutputFormat().formatID, VelkFormatID::m4a);
    EXPECT_EQ(panel->picker()->currentText(), QStringLiteral("m4a"));
}

TEST_F(ConvertingViewTest, TheOutputFolderFieldFollowsPicksAndRevealsTheFolder)
{
    showView();
    addItem("a.wav");
    VelkOutputFolderField* field = view->folderField();
    EXPECT_EQ(field->text(), QStringLiteral("Please select the output folder"));
    // With no folder chosen there is nothing to reveal, so the button stays hidden until the pick
    // below.
    EXPECT_TRUE(field->revealButton()->isHidden());

    panels->script(QUrl::fromLocalFile(outputFolder.path()));
    field->folderButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm->outDir().url(), QUrl::fromLocalFile(outputFolder.path()));
    EXPECT_EQ(field->text(), outputFolder.path());
    EXPECT_FALSE(field->revealButton()->isHidden());
    field->revealButton()->click();
    EXPECT_EQ(workspace->revealed, QList<QList<QUrl>>{{QUrl::fromLocalFile(outputFolder.path())}});

    // A folder refused access, and a cancelled panel, keep the folder there is.
    const QUrl other = QUrl::fromLocalFile(sourceFolder.path());
    // The refusal is set now and not at the start, because the first pick had to succeed for there
    // to be a folder to keep.
    bookmarks.refused = {other};
    panels->script(other);
    field->folderButton()->click();
    panels->script(std::nullopt);
    field->folderButton()->click();
    QCoreApplication::processEvents();
    // Neither click changed the text, so the folder picked first is still the one shown.
    EXPECT_EQ(field->text(), outputFolder.path());
}

TEST_F(ConvertingViewTest, TheRingStartsAtTheTopAndRunsClockwise)
{
    setOutputFolder();
    showView();
    // A plain white ground, so that a pixel near the accent colour can come from the ring and not
    // from the list's background.
    view->listView()->setStyleSheet(QStringLiteral("background: white;"));
    const ConvertingItem item = addItem("Song.wav", 60);
    control(item)->start();
    const auto ringShown = [&] {
        // The second argument is what comes back for an item that has no ring, so -1 can't be
        // mistaken for a progress.
        return view->findChild<ProgressRingAnimator*>()->shown(item.id(), -1);
    };
    // 60 s of mp3 at 1.2 s: half the estimate.
    tool->tick(0, 0);
    tool->tick(0, 0.25);
    ASSERT_FLOAT_EQ(current(item).progress(), 0.5f);
    // The drawn value runs after the model's through an animation, so the picture is taken once it
    // has come to rest on exactly 0.5.
    ASSERT_TRUE(waitUntil([&] { return ringShown() == 0.5f; }));

    const QImage image = viewport()->grab().toImage();
    const QRect ring = *view->listView()->buttonRect(item.id(), RowButton::state);
    const QColor accent = view->palette().color(QPalette::Highlight);
    const auto isAccent = [&](QPoint point) {
        // The point is in logical units and the image in device pixels: at a ratio of 2, the point
        // (100, 20) is read at pixel (200, 40).
        const QColor seen = image.pixelColor(point * image.devicePixelRatio());
        // Each channel may differ by less than 40, which leaves room for the smoothed edges of a
        // thin line.
        return qAbs(seen.red() - accent.red()) < 40 && qAbs(seen.green() - accent.green()) < 40
            && qAbs(seen.blue() - accent.blue()) < 40;
    };
    const int inset = 2; // the middle of the 3-point line
    EXPECT_TRUE(isAccent(QPoint(ring.right() - inset, ring.center().y()))) << "three o'clock is drawn";
    EXPECT_TRUE(isAccent(QPoint(ring.center().x() + 4, ring.top() + inset))) << "it begins at the top";
    // Half a ring from the top, clockwise, covers the right side and ends at the bottom. One
    // running the other way would cover nine o'clock and miss three, so the two points together
    // settle the direction.
    EXPECT_FALSE(isAccent(QPoint(ring.left() + inset, ring.center().y()))) << "nine o'clock is not reached";
}

// A conversion of a source of no known length gives no estimate: the ring
// stays empty however long the run goes, and the row shows the end when it comes.
TEST_F(ConvertingViewTest, ARunOfUnknownLengthShowsAnEmptyRingUntilItEnds)
{
    setOutputFolder();
    showView();
    const ConvertingItem item = addItem("Stream.wav", 0);
    control(item)->start();
    tool->tickTimes(0, 10);
    EXPECT_EQ(current(item).state(), State::processing);
    EXPECT_EQ(current(item).progress(), 0.0f);
    // Twice the length of an animation: had one been started, it would have ended by now, so the
    // zero below is not just a reading taken too early.
    QTest::qWait(2 * ProgressRingAnimator::durationMs);
    EXPECT_EQ(view->findChild<ProgressRingAnimator*>()->shown(item.id(), -1), 0.0f);

    tool->succeed(0);
    EXPECT_EQ(current(item).state(), State::complete);
    EXPECT_FALSE(current(item).errorMessage().has_value());
}

// Every item ever listed would otherwise keep its ring and animation.
TEST_F(ConvertingViewTest, RingsOfItemsThatLeaveTheListAreForgotten)
{
    setOutputFolder();
    showView();
    auto* rings = view->findChild<ProgressRingAnimator*>();
    // A listed item has a progress of 0 or more, so -1 can only be the fallback for an item that
    // the animator doesn't know.
    const auto known = [&](const ConvertingItem& item) { return rings->shown(item.id(), -1) != -1; };
    // Running animations are children of the animator, so counting them shows whether one was left
    // behind.
    const auto animations = [&] { return rings->findChildren<QVariantAnimation*>().size(); };
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    const ConvertingItem c = addItem("c.wav");
    control(a)->start();
    control(b)->start();
    // Runs are numbered in the order they were started: 0 is the one for a, 1 the one for b.
    tool->tick(0, 0.25);
    tool->tick(1, 0.25);
    ASSERT_TRUE(known(a) && known(b) && known(c));
    // Two animations for three rings: c was never started, so it has a ring at rest and nothing
    // moving.
    ASSERT_EQ(animations(), 2);

    // Rows removed: one of them while its ring still moves.
    control(a)->stop();
    control(b)->stop();
    // The runs were stopped first because a converting item can't be removed. No events are
    // processed since the ticks, so the animations have had no time to finish by themselves.
    control(a)->remove();
    control(b)->remove();
    EXPECT_FALSE(known(a));
    EXPECT_FALSE(known(b));
    EXPECT_TRUE(known(c));
    EXPECT_EQ(animations(), 0);

    // A change the list model shows by starting over.
    const ConvertingItem d(QUrl::fromLocalFile(sourceFolder.filePath("d.wav")), mediaInfoOf(60));
    vm->mediaList().setItems({d});
    // Nobody removed c by itself; the whole list was replaced. The animator must drop the rings of
    // items no longer there and still take up the new one.
    EXPECT_FALSE(known(c));
    EXPECT_TRUE(known(d));
}

} // namespace
