// The cutter's whole road with the real tools: open a file with known gaps,
// detect its stretches of sound, export them one file per segment and merged,
// and probe what was written.
#include "CutterViewModelTestSupport.h"

#include "services/documents/VelkOutputFolder.h"
#include "services/pipeline/VelkImporter.h"
#include "services/tools/MediaProbe.h"
#include "support/FutureWait.h"
#include "support/MediaFixture.h"
#include "uikit/VelkProgressVM.h"

#include <QDir>

namespace {

using halyard::test::waitUntil;

TEST_F(CutterViewModelFixture, OpenDetectExportAndProbeWithTheRealTools)
{
    // Skipped rather than failed on a machine without ffmpeg, since nothing below is scripted.
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    const QString source = makeGapsFile();
    useRealTools();
    const QString outFolder = path("out");
    vm_->outDir()->setUrl(QUrl::fromLocalFile(outFolder));

    vm_->importURLs({QUrl::fromLocalFile(source)});
    // The import runs on its own, and the item may be read only once no import is left running.
    ASSERT_TRUE(waitUntil([] { return VelkImporter::runningImportCount() == 0; }, 60000));
    const std::shared_ptr<CutterItem> item = job_->item();
    ASSERT_TRUE(item);

    vm_->detectSilence();
    ASSERT_TRUE(waitUntil([&] { return !vm_->progressVM()->isPresented(); }, 60000));
    ASSERT_EQ(item->segments().size(), 4);
    // The first row is the segment for the whole file that opening made. The other three are the
    // sound around the gaps from 1 to 2.5 and from 3.5 to 5 in a file of six seconds.
    const double expected[][2] = {{0, 6}, {0, 1}, {2.5, 3.5}, {5, 6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(item->segments()[i]->label(), QStringLiteral("Segment %1").arg(i + 1));
        EXPECT_NEAR(item->segments()[i]->startTime(), expected[i][0], 0.05) << i;
        EXPECT_NEAR(item->segments()[i]->endTime(), expected[i][1], 0.05) << i;
    }
    // The half-second fade lies within the segment's one second and must not change the length
    // probed later.
    item->segments()[2]->setFadeIn(true);
    item->segments()[2]->setFadeInDuration(0.5);

    VelkMediaFormat wav;
    wav.formatID = VelkFormatID::wav;
    wav.codecID = VelkCodecID::pcm_s16le;
    item->setOutputFormat(wav);
    // Uses EXPECT throughout because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    const auto exportAndProbe = [&](CutterExportMode mode) {
        item->setExportMode(mode);
        // Cleared before each export; otherwise the second wait would end at once on the success
        // of the first.
        vm_->setPresentedExportSuccess(false);
        vm_->exportSegments();
        EXPECT_TRUE(waitUntil(
            [&] { return vm_->isPresentedExportSuccess() || vm_->isPresentedExportFailure(); }, 120000));
        EXPECT_TRUE(vm_->isPresentedExportSuccess()) << vm_->exportFailureError().toStdString();
        QList<double> durations;
        for (const QUrl& file : vm_->exportedFiles())
            durations << halyard::test::awaitFuture(FFMpegService::mediaInfo(file)).format.duration;
        return durations;
    };

    const QList<double> perSegment = exportAndProbe(CutterExportMode::perSegment);
    EXPECT_EQ(QDir(outFolder).entryList(QDir::Files),
              (QStringList{"Segment 1.wav", "Segment 2.wav", "Segment 3.wav", "Segment 4.wav"}));
    ASSERT_EQ(perSegment.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(perSegment[i], expected[i][1] - expected[i][0], 0.1) << i;

    const QList<double> merged = exportAndProbe(CutterExportMode::merged);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(lastPathComponent(vm_->exportedFiles().first()), "gaps_segmentedMerged.wav");
    // The whole-file segment counts too, so the merged file lasts 6 + 1 + 1 + 1 = 9 seconds.
    EXPECT_NEAR(merged[0], 6 + 1 + 1 + 1, 0.2);
}

} // namespace
