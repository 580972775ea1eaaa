/*
 * Turns the streams listed in a file's media information into ffmpeg arguments that select them,
 * with a codec for pictures and video; a missing stream gives an empty list, which callers can
 * append as it is.
 */
#include "services/tools/StreamMapping.h"

#include "core/NumberFormat.h"

namespace FFMpegService {

namespace {

QStringList map(const VelkStreamInfo& stream)
{
    // The index counts all streams of the first input, whatever their type: index 2 gives "0:2".
    return {QStringLiteral("-map"), QStringLiteral("0:") + NumberFormat::integer(stream.index)};
}

} // namespace

QStringList pictureDecoderHint(const VelkMediaInfo& mi)
{
    const std::optional<VelkStreamInfo> picture = mi.stream(VelkStreamType::image);
    // Before the input, "-c:v" sets the decoder for real video too, so a file with video gets no
    // hint.
    if (picture && picture->width == 0 && picture->height == 0 && !mi.hasVideo())
        return {QStringLiteral("-c:v"), QStringLiteral("mjpeg")};
    return {};
}

QStringList pictureMapping(const VelkMediaInfo& mi)
{
    const std::optional<VelkStreamInfo> picture = mi.stream(VelkStreamType::image);
    if (!picture)
        return {};
    QStringList arguments = map(*picture) << QStringLiteral("-c:v");
    if (picture->width > 0)
        arguments << QStringLiteral("copy");
    else
        arguments << QStringLiteral("mjpeg") << QStringLiteral("-q:v") << QStringLiteral("2");
    return arguments;
}

QStringList videoMapping(const VelkMediaInfo& mi)
{
    const std::optional<VelkStreamInfo> video = mi.stream(VelkStreamType::video);
    if (!video)
        return {};
    return map(*video) << QStringLiteral("-c:v") << QStringLiteral("copy");
}

QStringList audioMapping(const VelkMediaInfo& mi)
{
    const std::optional<VelkStreamInfo> audio = mi.stream(VelkStreamType::audio);
    if (!audio)
        return {};
    // No codec is named, which leaves the audio encoding to the caller's own arguments.
    return map(*audio);
}

} // namespace FFMpegService
