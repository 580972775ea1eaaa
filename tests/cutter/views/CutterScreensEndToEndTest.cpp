// The cutter's screens with the real tools, as a user goes through them:
// drop a file, see its waveform, detect its stretches of sound, preview one,
// export them one file per segment and merged, and read the result sheet.
#include "CutterScreenFixture.h"
#include "cutter/model/CutterPreviewPlayer.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterExportSuccessSheet.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/CutterToolbar.h"
#include "cutter/views/CutterTransportBar.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/ImportPlaceholderView.h"
#include "cutter/views/SegmentRowsView.h"
#include "services/documents/VelkOutputFolder.h"
#include "support/MediaFixture.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkSheetPresenter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using halyard::test::waitUntil;

// Runs one long pass over the real tools, where each step depends on the state the last one left:
// the imported item, its segments, the selection and the output folder. Work that runs in the
// background is awaited with waitUntil before its result is read.
class CutterScreensEndToEndTest : public CutterScreenFixture
{
protected:
    // Exports with the toolbar's button and answers the result sheet's list.
    QStringList exportAndReadTheSheet()
    {
        editor()->toolbar()->exportButton()->click();
        // Waits for either outcome, so a failed export is reported at once with its error instead
        // of using up the two minutes.
        EXPECT_TRUE(waitUntil(
            [&] { return vm_->isPresentedExportSuccess() || vm_->isPresentedExportFailure(); }, 120000));
        EXPECT_FALSE(vm_->isPresentedExportFailure()) << vm_->exportFailureError().toStdString();
        VelkSheetDialog* sheet = view->exportSuccessSheet()->sheet();
        auto* content = sheet ? qobject_cast<CutterExportSuccessSheet*>(sheet->content()) : nullptr;
        // Without a result sheet the list is empty, and the caller's comparison fails instead of a
        // null pointer being used.
        if (!content)
            return {};
        // Read before OK is clicked, because closing the sheet and settling may delete its
        // content.
        const QStringList names = content->fileNames();
        content->okButton()->click();
        settle();
        return names;
    }
};

TEST_F(CutterScreensEndToEndTest, DropDetectPreviewAndExportBothWays)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    const QString source = makeGapsFile();
    useRealTools();
    // Six seconds at 44100 a second, 264600 in all, in line with the six seconds of samples
    // expected after the import.
    engine_->addFile(source, {44100, 6 * 44100, 1});
    // A folder of its own, so that listing it shows exported files and not the source.
    QDir(folder_.path()).mkdir(QStringLiteral("out"));
    const QDir out(path(QStringLiteral("out")));
    vm_->outDir()->setUrl(QUrl::fromLocalFile(out.path()));
    showView();

    EXPECT_TRUE(drop(view->placeholder(), {QUrl::fromLocalFile(source)}));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }, 60000));
    EXPECT_EQ(view->currentScreen(), editor());
    const std::shared_ptr<CutterItem> item = editor()->item();
    EXPECT_EQ(item->fileURL(), QUrl::fromLocalFile(source));
    ASSERT_TRUE(waitUntil([&] { return !editor()->waveformView()->envelopeImage().isNull(); }));
    EXPECT_EQ(modelJob()->samples().size(), 6 * CutterJob::samplesPerSecond);

    editor()->segmentList()->detectButton()->click();
    // The item already has one segment, so more than one proves that detection has delivered. A
    // hidden progress sheet alone could also mean that it has not started.
    ASSERT_TRUE(waitUntil([&] { return !vm_->progressVM()->isPresented() && item->segments().size() > 1; }, 60000));
    // The whole-file segment plus three detected stretches.
    ASSERT_EQ(item->segments().size(), 4);
    // The whole-file segment the file came with goes, from the list.
    SegmentRowsView* rows = editor()->segmentList()->rowsView();
    // Delete acts on the selected row, and row 0 is the whole-file segment.
    rows->selectionModel()->setCurrentIndex(rows->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    settle();
    QTest::keyClick(rows, Qt::Key_Delete);
    ASSERT_EQ(item->segments().size(), 3);
    // Index 1 is now the second detected stretch, expected to start at 2.5 s, give or take 50 ms.
    EXPECT_NEAR(item->segments()[1]->startTime(), 2.5, 0.05);

    editor()->transportBar()->playSegmentButton()->click();
    EXPECT_TRUE(vm_->previewPlayer()->isPlaying());
    // The preview has to start where the selected segment does, which also needs a selection to
    // remain after the deletion.
    EXPECT_EQ(vm_->previewPlayer()->range().start, item->selectedSegment()->startTime());
    editor()->transportBar()->pauseButton()->click();

    const QStringList perSegment = exportAndReadTheSheet();
    // Names keep their numbers after a deletion: the first segment is gone, and the rest are still
    // 2 to 4.
    EXPECT_EQ(perSegment, (QStringList{"Segment 2.mp3", "Segment 3.mp3", "Segment 4.mp3"}));
    // Comparing the whole sorted listing also rules out extra files.
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name), perSegment);

    editor()->toolbar()->mergeToggle()->click();
    const QStringList merged = exportAndReadTheSheet();
    EXPECT_EQ(merged, QStringList{"gaps_segmentedMerged.mp3"});
    // Only existence is checked, since the three files of the first export are still in the
    // folder.
    EXPECT_TRUE(out.exists(QStringLiteral("gaps_segmentedMerged.mp3")));
}

} // namespace
