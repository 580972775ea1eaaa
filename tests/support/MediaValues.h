#pragma once

#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"

// Probe results and output formats made by hand for the tests.
namespace MediaValues {

inline VelkMediaFormat outputFormat(VelkFormatID container, VelkCodecID codec, qint64 sampleRate = 0,
                                    VelkChannelLayout layout = VelkChannelLayout::auto_,
                                    VelkBitrateMode mode = VelkBitrateMode::CBR, qint64 bitrate = 320000)
{
    VelkMediaFormat format;
    format.formatID = container;
    format.codecID = codec;
    format.sampleRate = sampleRate;
    format.channelLayout = layout;
    format.mode = mode;
    format.bitrate = bitrate;
    return format;
}

inline VelkStreamInfo stream(qint64 index, VelkStreamType type, qint64 width = 0, qint64 sampleRate = 0)
{
    VelkStreamInfo info;
    info.index = index;
    info.type = type;
    info.width = width;
    info.height = width;
    info.sampleRate = sampleRate;
    return info;
}

// Audio at stream 0 with the given rate, and a duration.
inline VelkMediaInfo audio(qint64 sampleRate = 44100, double duration = 60)
{
    VelkMediaInfo info;
    info.streams = {stream(0, VelkStreamType::audio, 0, sampleRate)};
    info.format.duration = duration;
    return info;
}

// Audio at 0 and a cover picture at 1 of the given width (0: no size known).
inline VelkMediaInfo audioWithCover(qint64 pictureWidth)
{
    VelkMediaInfo info = audio();
    info.streams << stream(1, VelkStreamType::image, pictureWidth);
    return info;
}

} // namespace MediaValues
