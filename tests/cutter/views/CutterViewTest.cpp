// The cutter's root view, its result sheets and its drop placeholder,
// offscreen, over a view model with a scripted tool runner.
#include "CutterScreenFixture.h"
#include "cutter/model/CutterProjectType.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterExportFailureSheet.h"
#include "cutter/views/CutterExportSuccessSheet.h"
#include "cutter/views/ImportPlaceholderView.h"
#include "services/documents/VelkRecentFiles.h"
#include "support/FakeBookmarkService.h"
#include "support/FakeMusicLibrary.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkAlertView.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkLoggerView.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkSheetPresenter.h"
#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicLibraryView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Adds ways to find the sheets lying over the cutter's view and to close them by keyboard. Sheets
// are looked up afresh for each presentation, as a pointer to an earlier one may no longer be
// valid.
class CutterViewTest : public CutterScreenFixture
{
protected:
    // The content of the sheet a presenter shows now, or null.
    template <typename Content>
    static Content* shown(VelkSheetPresenter* presenter)
    {
        // A sheet that was closed can still exist for a while, so it must be visible to count.
        // Content of another type also gives null, which is why callers assert on the result
        // before using it.
        VelkSheetDialog* sheet = presenter->sheet();
        return sheet && sheet->isVisible() ? qobject_cast<Content*>(sheet->content()) : nullptr;
    }
    // Every sheet up over the view.
    QList<VelkSheetDialog*> sheetsUp() const
    {
        // The search goes through all descendants of the view and leaves out hidden sheets, so the
        // size of the result tells whether sheets are stacked.
        QList<VelkSheetDialog*> up;
        for (VelkSheetDialog* sheet : view->findChildren<VelkSheetDialog*>()) {
            if (sheet->isVisible())
                up << sheet;
        }
        return up;
    }
    // Ctrl+Return in the sheet, and the moment a shortcut takes to press its
    // button.
    static void pressCtrlReturn(QWidget* sheetContent, const std::function<bool()>& closed)
    {
        // The key is sent to the sheet's window and not to a button, so the shortcut itself has to
        // find the button. A failed ASSERT here ends this helper only.
        QWidget* window = sheetContent->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(halyard::test::waitUntil(closed));
    }
    QList<QUrl> exported(int count) const
    {
        // Builds names from "Segment 1.mp3" up to the count and creates no files, which is enough
        // for sheets that list names.
        QList<QUrl> files;
        for (int i = 1; i <= count; ++i)
            files << QUrl::fromLocalFile(path(QStringLiteral("out/Segment %1.mp3").arg(i)));
        return files;
    }
    CutterViews::ImportPlaceholderView* placeholder() const { return view->placeholder(); }
};

TEST_F(CutterViewTest, ShowsThePlaceholderUntilTheJobHoldsAFileThenAnEditorForEachFile)
{
    showView();
    EXPECT_EQ(view->currentScreen(), placeholder());
    // No editor exists as long as the job holds no file; it is not merely hidden.
    EXPECT_EQ(editor(), nullptr);

    const std::shared_ptr<CutterItem> first = openItem({"A"});
    CutterEditorView* firstEditor = editor();
    ASSERT_NE(firstEditor, nullptr);
    EXPECT_EQ(view->currentScreen(), firstEditor);
    // The editor must be bound to the very item the job holds, not to a copy.
    EXPECT_EQ(firstEditor->item(), first);
    EXPECT_TRUE(firstEditor->isVisible());

    // Another file in the same job: an editor of its own, starting afresh.
    const std::shared_ptr<CutterItem> second = openItem({"B", "C"}, 20, QStringLiteral("other.wav"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->item(), second);
    EXPECT_EQ(view->currentScreen(), editor());
    settle();

    // Taking the item out of the job is enough to drop the editor and bring the placeholder back.
    modelJob()->setItem(nullptr);
    EXPECT_EQ(view->currentScreen(), placeholder());
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(placeholder()->isVisible());
}

TEST_F(CutterViewTest, TheModelsProgressAndAlertSheetsShowOverTheView)
{
    showView();
    // The progress sheet is given a callback that does nothing, as this test does not use it.
    vm_->progressVM()->show([] {});
    EXPECT_EQ(sheetsUp().size(), 1);
    // Dismissed before the alert is shown, so that the single sheet counted next can only be the
    // alert.
    vm_->progressVM()->dismiss();
    settle();
    vm_->alertVM()->show(QStringLiteral("Import Failed"), QStringLiteral("No audio stream."));
    ASSERT_EQ(sheetsUp().size(), 1);
    auto* alert = qobject_cast<VelkAlertView*>(sheetsUp()[0]->content());
    ASSERT_NE(alert, nullptr);
    alert->okButton()->click();
    settle();
    EXPECT_TRUE(sheetsUp().isEmpty());
}

TEST_F(CutterViewTest, TheSuccessSheetListsTheFilesAndEachWayOutClosesIt)
{
    showView();
    enum class Close { showInFileManager, ok, ctrlReturn, escape };
    // One view goes through all four ways out in turn, so a sheet that left something behind would
    // spoil the next round.
    for (const Close close : {Close::showInFileManager, Close::ok, Close::ctrlReturn, Close::escape}) {
        // Emptied each time, otherwise the files revealed in the first round would still be there
        // in the later ones.
        workspace->revealed.clear();
        vm_->setExportedFiles(exported(3));
        // The flag brings up the sheet, so the files are set before it.
        vm_->setPresentedExportSuccess(true);
        auto* sheet = shown<CutterExportSuccessSheet>(view->exportSuccessSheet());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetTitle"))->text(),
                  QStringLiteral("Export completed successfully"));
        EXPECT_EQ(sheet->fileNames(), (QStringList{"Segment 1.mp3", "Segment 2.mp3", "Segment 3.mp3"}));
        EXPECT_EQ(sheet->width(), 360);
        EXPECT_EQ(sheet->showButton()->text(), QStringLiteral("Show in File Manager"));
        switch (close) {
        case Close::showInFileManager: sheet->showButton()->click(); break;
        case Close::ok: sheet->okButton()->click(); break;
        case Close::ctrlReturn:
            // The flag is polled, because the shortcut presses its button a little later.
            pressCtrlReturn(sheet, [&] { return !vm_->isPresentedExportSuccess(); });
            break;
        // reject() is what a QDialog runs for the Escape key.
        case Close::escape: view->exportSuccessSheet()->sheet()->reject(); break;
        }
        settle();
        // The number in a failure message tells which way out went wrong, counting from 0 in the
        // order of the enum.
        EXPECT_FALSE(vm_->isPresentedExportSuccess()) << int(close);
        EXPECT_TRUE(sheetsUp().isEmpty()) << int(close);
        // Only the first file is shown, and only by its button.
        const QList<QList<QUrl>> expected = close == Close::showInFileManager
            ? QList<QList<QUrl>>{{exported(1)}}
            : QList<QList<QUrl>>{};
        // The expected value is a list of calls, each with its own list of files: one call with
        // one file, though three were exported.
        EXPECT_EQ(workspace->revealed, expected) << int(close);
    }
}

TEST_F(CutterViewTest, TheSuccessSheetKeepsItsWidthScrollsALongListAndShowsNothingOfAnEmptyOne)
{
    showView();
    // Far more names than the list can show in its 120 pixels, so the scroll bar must have
    // somewhere to go while the sheet stays 360 wide.
    vm_->setExportedFiles(exported(40));
    vm_->setPresentedExportSuccess(true);
    auto* sheet = shown<CutterExportSuccessSheet>(view->exportSuccessSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->fileNames().size(), 40);
    EXPECT_EQ(sheet->fileNames().last(), QStringLiteral("Segment 40.mp3"));
    EXPECT_EQ(sheet->width(), 360);
    EXPECT_EQ(sheet->fileList()->height(), 120);
    EXPECT_GT(sheet->fileList()->verticalScrollBar()->maximum(), 0);
    sheet->okButton()->click();
    settle();

    // The same view is used for a second export, this time with no files at all.
    vm_->setExportedFiles({});
    vm_->setPresentedExportSuccess(true);
    // The old pointer belongs to the sheet that was closed, so it is fetched again.
    sheet = shown<CutterExportSuccessSheet>(view->exportSuccessSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->fileNames().isEmpty());
    sheet->showButton()->click();
    settle();
    // With no first file to show, the button must not ask the file manager for anything, but it
    // still closes the sheet.
    EXPECT_TRUE(workspace->revealed.isEmpty());
    EXPECT_FALSE(vm_->isPresentedExportSuccess());
}

TEST_F(CutterViewTest, TheFailureSheetShowsTheErrorAndShowLogTurnsIntoTheLogViewer)
{
    showView();
    // An error of two lines, as the label has to keep the line break and show the whole text.
    const QString error = QStringLiteral("Conversion failed!\nOutput file #0 does not contain any stream");
    vm_->setExportFailureError(error);
    vm_->setPresentedExportFailure(true);
    auto* sheet = shown<CutterExportFailureSheet>(view->exportFailureSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetTitle"))->text(),
              QStringLiteral("Export could not be completed"));
    EXPECT_EQ(sheet->errorLabel()->text(), error);
    EXPECT_EQ(sheet->width(), 360);

    // One sheet hands over to the other: the failure flag falls, the log flag rises, and the count
    // of one below shows that they do not lie on top of each other.
    sheet->showLogButton()->click();
    settle();
    EXPECT_FALSE(vm_->isPresentedExportFailure());
    EXPECT_TRUE(view->logFlag()->value());
    auto* log = shown<VelkLoggerView>(view->logViewer());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(sheetsUp().size(), 1);
    // Closing the viewer must also clear its flag, or the view would still take the log for open.
    log->closeButton()->click();
    settle();
    EXPECT_FALSE(view->logFlag()->value());
    EXPECT_TRUE(sheetsUp().isEmpty());

    // Ctrl+Return is "OK": closed, and no log.
    vm_->setPresentedExportFailure(true);
    sheet = shown<CutterExportFailureSheet>(view->exportFailureSheet());
    ASSERT_NE(sheet, nullptr);
    pressCtrlReturn(sheet, [&] { return !vm_->isPresentedExportFailure(); });
    settle();
    EXPECT_FALSE(vm_->isPresentedExportFailure());
    EXPECT_FALSE(view->logFlag()->value());
    EXPECT_TRUE(sheetsUp().isEmpty());
}

TEST_F(CutterViewTest, TheMusicLibraryOpensTheOneChosenFileAndACancelNothing)
{
    FakeBookmarkService bookmarks;
    // The standard service is a global that now points at a local object, so it has to be taken
    // back before this test returns.
    BookmarkService::setStandard(&bookmarks);
    auto library = std::make_unique<FakeMusicLibrary>();
    const QUrl first = placeholderFile(QStringLiteral("first.mp3"));
    const QUrl second = placeholderFile(QStringLiteral("second.mp3"));
    // Tracks are added while the test still owns the library; after the move below the pointer is
    // empty.
    library->addTrack(FakeMusicLibrary::makeTrack(first.toLocalFile(), QStringLiteral("First")));
    library->addTrack(FakeMusicLibrary::makeTrack(second.toLocalFile(), QStringLiteral("Second")));
    // The browsers of a run share one state, which an earlier browser of
    // this run may have opened already: it gets the fake afresh.
    FakeMusicLibrary::installOpener([] { return std::make_unique<FakeMusicLibrary>(); });
    VelkMusicLibrary& shared = VelkMusicLibrary::shared();
    shared.setLibrary(std::move(library));
    // A playlist or choice left by an earlier browser would otherwise count as this test's own.
    shared.setSelectedPlaylist(std::nullopt);
    shared.setSelectedItems({});
    showView();

    placeholder()->musicLibraryButton()->click();
    EXPECT_TRUE(vm_->isPresentedMusicLibrary());
    // Opening the library must not touch the job, which gets a file only after a choice has been
    // confirmed.
    EXPECT_FALSE(modelJob()->item());
    auto* browser = shown<VelkMusicLibraryView>(view->musicLibrary());
    ASSERT_NE(browser, nullptr);
    browser->cancel();
    settle();
    EXPECT_FALSE(vm_->isPresentedMusicLibrary());
    // A cancelled browser leaves no trace, not even in the recent files.
    EXPECT_TRUE(vm_->recentFiles()->isEmpty());

    // One file at a time: a second click replaces the first choice.
    vm_->setPresentedMusicLibrary(true);
    browser = shown<VelkMusicLibraryView>(view->musicLibrary());
    ASSERT_NE(browser, nullptr);
    browser->handleItemClick(MusicTrackId(first.toLocalFile()), Qt::NoModifier);
    // Ctrl would add to the selection in a list that allows several, so this is the click that
    // could leave both files chosen.
    browser->handleItemClick(MusicTrackId(second.toLocalFile()), Qt::ControlModifier);
    // The tool runner's answer has to be in place before confirm() starts the import that asks for
    // it.
    scriptUnreadableFile();
    browser->confirm();
    settle();
    EXPECT_FALSE(vm_->isPresentedMusicLibrary());
    // The file enters the recent files although its import goes on to fail, and the first choice
    // is not among them.
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{second});
    ASSERT_TRUE(halyard::test::waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    // The path is the last argument of the first tool call, which shows that the chosen file is
    // the one being read.
    EXPECT_EQ(runner_.calls().front().arguments.last(), second.toLocalFile());

    // The view goes first, while the fakes it may still use are in place. Then the globals are put
    // back, before the bookmark service goes out of scope.
    view.reset();
    FakeMusicLibrary::uninstall();
    BookmarkService::setStandard(nullptr);
}

TEST_F(CutterViewTest, ThePlaceholdersButtonsOpenOneAudioFileOrTheLibrary)
{
    showView();
    // A click beside the buttons does nothing.
    QTest::mouseClick(placeholder(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panels->requests().isEmpty());
    EXPECT_FALSE(vm_->isPresentedMusicLibrary());

    placeholder()->openButton()->click();
    // Asserted, since the next line takes the first request by index.
    ASSERT_EQ(panels->requests().size(), 1);
    const FakeFilePanelService::Request& request = panels->requests()[0];
    ASSERT_NE(request.open(), nullptr);
    // A request for several files would have set this callback instead of the one for a single
    // file.
    EXPECT_FALSE(request.filesAnswer); // one file
    ASSERT_TRUE(request.open()->allowedTypes);
    EXPECT_TRUE(request.open()->allowedTypes->contains(QStringLiteral("flac")));
    EXPECT_FALSE(request.open()->canChooseDirectories);
    // An empty answer is a cancelled panel and must not start anything.
    panels->answerNext(std::nullopt);
    EXPECT_TRUE(vm_->recentFiles()->isEmpty());

    placeholder()->openButton()->click();
    const QUrl chosen = placeholderFile(QStringLiteral("chosen.wav"));
    // Scripted before the panel is answered, because the answer is what starts the import.
    scriptUnreadableFile();
    panels->answerNext(chosen);
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{chosen});
    // The recent files are filled by the time the answer returns, while the failure comes later
    // and has to be waited for.
    ASSERT_TRUE(halyard::test::waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    EXPECT_EQ(vm_->alertVM()->title(), QStringLiteral("Import Failed"));
}

TEST_F(CutterViewTest, ThePlaceholderOpensTheFirstDroppedFileAsAProjectOrAnImport)
{
    showView();
    // The mixed case of the extension is on purpose: it must still be taken for a project.
    const QUrl project = saveProject(QStringLiteral("Saved.VlkCut"));
    const QUrl notes = placeholderFile(QStringLiteral("notes.txt"));
    const QList<QUrl> three{placeholderFile(QStringLiteral("1.mp3")), placeholderFile(QStringLiteral("2.mp3")),
                            placeholderFile(QStringLiteral("3.mp3"))};

    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // Text without a file is turned away as it enters, and a drop with an empty list of files is
    // refused too.
    EXPECT_FALSE(dragEnters(placeholder(), &text));
    EXPECT_FALSE(drop(placeholder(), {}));

    // Any file but a project goes to the import, which judges it; only the
    // first of several, once the drop has been answered.
    scriptUnreadableFile();
    EXPECT_TRUE(drop(placeholder(), three));
    // The drop has been accepted but nothing is opened yet; the file shows up after the pending
    // work has run.
    EXPECT_TRUE(vm_->recentFiles()->isEmpty());
    settle();
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{three[0]});
    ASSERT_TRUE(halyard::test::waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    // Taken down so that the next wait sees the alert of the second import and not this one.
    vm_->alertVM()->setPresented(false);
    scriptUnreadableFile();
    EXPECT_TRUE(drop(placeholder(), {notes}));
    settle();
    // The newest file comes first, in front of the one dropped before it.
    EXPECT_EQ(vm_->recentFiles()->urls().first(), notes);
    ASSERT_TRUE(halyard::test::waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    EXPECT_EQ(vm_->alertVM()->title(), QStringLiteral("Import Failed"));

    // A project, whatever the case of its extension, goes to the controller,
    // which asks about unsaved changes first.
    modelJob()->setModified(true);
    EXPECT_TRUE(drop(placeholder(), {project}));
    settle();
    // Cancel gives up the opening and leaves the job modified, so the second drop of the same
    // project asks again.
    answerPrompt(VelkPromptResponse::cancel);
    settle();
    EXPECT_EQ(projects->currentFileURL(), std::nullopt);
    EXPECT_TRUE(drop(placeholder(), {project}));
    settle();
    // With "no" the changes are not saved and the project opens. That takes a while, so the
    // controller's current file is polled.
    answerPrompt(VelkPromptResponse::no);
    ASSERT_TRUE(halyard::test::waitUntil([&] { return projects->currentFileURL() == project; }));
}

} // namespace
