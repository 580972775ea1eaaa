#pragma once

#include "converter/ConversionTool.h"
#include "services/tools/FFMpegService.h"

// Conversions with ffmpeg (FFMpegService::convert), each a tool run on the
// main thread that holds no thread while ffmpeg works.
class FFMpegConversionTool final : public ConversionTool
{
public:
    // The runner must outlive every conversion started through this tool.
    explicit FFMpegConversionTool(ToolRunner& runner = FFMpegService::processRunner());

    Stop convert(const ConvertingItem& item, const QUrl& output, ToolTick tick, QObject* owner, Done done) override;

private:
    ToolRunner& runner_;
};
