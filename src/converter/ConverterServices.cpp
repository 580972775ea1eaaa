#include "converter/ConverterServices.h"

#include "converter/FFMpegConversionTool.h"
#include "services/pipeline/VelkResourceLimiter.h"
#include "services/tools/MediaProbe.h"

#include <QTimer>

ConverterServices ConverterServices::standard()
{
    ConverterServices services;
    services.tool = std::make_shared<FFMpegConversionTool>();
    services.slotPool = std::make_shared<VelkResourceLimiter>(slotCount);
    services.scheduleSlotRetry = [](QObject* context, std::function<void()> retry) {
        QTimer::singleShot(slotRetryMs, context, std::move(retry));
    };
    services.probe = [](const QUrl& url) { return FFMpegService::mediaInfo(url); };
    return services;
}
