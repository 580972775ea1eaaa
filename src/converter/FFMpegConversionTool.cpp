#include "converter/FFMpegConversionTool.h"

#include "converter/ConvertingItem.h"
#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/ToolOperation.h"

FFMpegConversionTool::FFMpegConversionTool(ToolRunner& runner)
    : runner_(runner)
{
}

ConversionTool::Stop FFMpegConversionTool::convert(const ConvertingItem& item, const QUrl& output, ToolTick tick,
                                                   QObject* owner, Done done)
{
    // The conversion's runs go through an operation of its own, which its
    // stop stops at once.
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner_);
    const QFuture<void> run = operation->follow(FFMpegService::convert(
        item.fileURL(), item.mediaInfo(), item.outputFormat(), output, tickOwnedBy(owner, std::move(tick)), *operation));
    // Followed by the owner: a destroyed owner hears nothing more.
    whenFinished(run, owner, [done = std::move(done)](const QFuture<void>& finished) {
        done(FutureError::errorOf(finished));
    });
    return [stopping = std::weak_ptr<ToolOperation>(operation)] {
        if (const std::shared_ptr<ToolOperation> operation = stopping.lock())
            operation->stop();
    };
}
