#include "converter/FFMpegConversionTool.h"

#include "converter/ConvertingItem.h"
#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "services/tools/FFMpegConversion.h"

FFMpegConversionTool::FFMpegConversionTool(ToolRunner& runner)
    : runner_(runner)
{
}

void FFMpegConversionTool::convert(const ConvertingItem& item, const QUrl& output, ToolTick tick, QObject* owner,
                                   Done done)
{
    const QFuture<void> run = FFMpegService::convert(item.fileURL(), item.mediaInfo(), item.outputFormat(), output,
                                                     tickOwnedBy(owner, std::move(tick)), runner_);
    // Followed by the owner: a destroyed owner hears nothing more.
    whenFinished(run, owner, [done = std::move(done)](const QFuture<void>& finished) {
        done(FutureError::errorOf(finished));
    });
}
