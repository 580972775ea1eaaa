#pragma once

#include "services/tools/SegmentExport.h"

// A segment to write, from `start` to `end` seconds of the source, at a level
// (1 keeps it) and with fades of the given lengths (0: none).
inline FFMpegService::ExportSegment segment(double start, double end, double volume = 1, double fadeIn = 0,
                                            double fadeOut = 0)
{
    FFMpegService::ExportSegment result;
    result.start = start;
    result.end = end;
    result.volume = volume;
    result.fadeIn = fadeIn > 0;
    result.fadeInDuration = fadeIn;
    result.fadeOut = fadeOut > 0;
    result.fadeOutDuration = fadeOut;
    return result;
}
