// The converter's own probe of the files it imports, with the real ffprobe.
#include "converter/ConverterServices.h"

#include "converter/ConvertingRowLayout.h"
#include "converter/support/ConverterMedia.h"
#include "services/tools/MediaProbe.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using halyard::test::awaitFuture;

// Rows are all that show a cover: a list of 3000-pixel covers kept whole
// would cost a megabyte or more an item.
TEST(ConverterServices, TheProbeKeepsACoverOnlyAsLargeAsTheRowsShowIt)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH to make the test files";
    const ConverterServices::Probe probe = ConverterServices::standard().probe;

    const VelkMediaInfo large = awaitFuture(probe(ConverterMedia::url("large cover.mp3"), {}));
    ASSERT_TRUE(large.artwork.has_value());
    const QImage kept = QImage::fromData(*large.artwork);
    // Sharp on screens of up to three device pixels a point.
    EXPECT_EQ(kept.size(), QSize(3 * ConvertingRowLayout::artworkSide, 3 * ConvertingRowLayout::artworkSide));
    EXPECT_LT(large.artwork->size(), 64 * 1024);
    EXPECT_EQ(large.format.duration,
              awaitFuture(FFMpegService::mediaInfo(ConverterMedia::url("large cover.mp3"))).format.duration);

    // A cover already that small is kept as it came.
    const QUrl small = ConverterMedia::url("covered.mp3");
    EXPECT_EQ(awaitFuture(probe(small, {})).artwork, awaitFuture(FFMpegService::mediaInfo(small)).artwork);
}

} // namespace
