#include "converter/ConverterServices.h"

#include "converter/ConvertingRowLayout.h"
#include "converter/FFMpegConversionTool.h"
#include "services/pipeline/VelkResourceLimiter.h"
#include "services/tools/MediaProbe.h"
#include "uikit/CoverThumbnail.h"

#include <QTimer>

namespace {

// Covers are kept large enough for rows on screens of up to three device
// pixels a point.
constexpr int keptCoverSide = 3 * ConvertingRowLayout::artworkSide;

} // namespace

ConverterServices ConverterServices::standard()
{
    ConverterServices services;
    services.tool = std::make_shared<FFMpegConversionTool>();
    services.slotPool = std::make_shared<VelkResourceLimiter>(slotCount);
    services.scheduleSlotRetry = [](QObject* context, std::function<void()> retry) {
        QTimer::singleShot(slotRetryMs, context, std::move(retry));
    };
    services.probe = [](const QUrl& url, const ToolTick& stop) {
        // Rows are all that show a cover here: a list of large covers kept
        // whole would cost a megabyte or more an item. The picture is decoded
        // and scaled off the main thread.
        return FFMpegService::mediaInfo(url, FFMpegService::processRunner(), stop).then(QtFuture::Launch::Async, [](VelkMediaInfo info) {
            if (info.artwork)
                info.artwork = CoverThumbnail::shrunk(*info.artwork, keptCoverSide);
            return info;
        });
    };
    return services;
}
