/*
 * Turns a stored output format into values ffmpeg's encoders can be given, by looking each codec
 * up in fixed tables. The sample rate functions read one table of accepted rates, so a rate that
 * is accepted is also the rate reported as written. Values that do not fit are replaced, not
 * reported as errors: by 0, by the nearest accepted rate or by a default bitrate. The tables and
 * the bitrate ceiling are built on first use and stay constant.
 */
#include "services/tools/FFMpegEncoder.h"

#include "core/NumberFormat.h"

#include <algorithm>
#include <cstdlib>

namespace FFMpegEncoder {

namespace {

struct RateRange
{
    qint64 lowest;
    qint64 highest;
};

// The rates ffmpeg's encoders report they take ("ffmpeg -h encoder=NAME").
// An empty list means any rate within the range.
struct AcceptedRates
{
    QList<qint64> fixed;
    // Both ends count as accepted. Read only while the list is empty, so codecs with a list leave
    // it at 0.
    RateRange range{0, 0};
};

const AcceptedRates& acceptedRates(VelkCodecID codec)
{
    // The order within a list matters, since a tie goes to the earlier entry: 46050 lies 1950 from
    // both 44100 and 48000 and becomes 44100 for libmp3lame but 48000 for aac_at.
    static const AcceptedRates lame{{44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000}};
    static const AcceptedRates mp2{{44100, 48000, 32000, 22050, 24000, 16000}};
    static const AcceptedRates aac{{96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350}};
    static const AcceptedRates opus{{48000, 24000, 16000, 12000, 8000}};
    static const AcceptedRates dolby{{48000, 44100, 32000}};
    // libvorbis fails to set itself up above 192 kHz.
    static const AcceptedRates vorbis{{}, {1000, 192000}};
    static const AcceptedRates lossless{{}, {1000, 384000}};
    switch (codec.value()) {
    case VelkCodecID::libmp3lame: return lame;
    case VelkCodecID::mp2: return mp2;
    case VelkCodecID::aac_at: return aac;
    case VelkCodecID::libopus: return opus;
    case VelkCodecID::ac3:
    case VelkCodecID::eac3:
        return dolby;
    case VelkCodecID::libvorbis: return vorbis;
    case VelkCodecID::pcm_s16be:
    case VelkCodecID::pcm_s16le:
    case VelkCodecID::pcm_f32le:
    case VelkCodecID::pcm_s32le:
    case VelkCodecID::alac_at:
    case VelkCodecID::flac:
        return lossless;
    }
    return lossless;
}

qint64 highestOfferedBitrate()
{
    static const qint64 highest = [] {
        qint64 result = 0;
        for (const VelkCodecID& codec : VelkCodecID::allCases()) {
            for (qint64 bitrate : codec.supportedBitrates())
                result = std::max(result, bitrate);
        }
        return result;
    }();
    return highest;
}

} // namespace

QString name(VelkCodecID codec)
{
    switch (codec.value()) {
    case VelkCodecID::aac_at: return QStringLiteral("aac");
    case VelkCodecID::alac_at: return QStringLiteral("alac");
    default: return codec.rawValue();
    }
}

bool acceptsSampleRate(VelkCodecID codec, qint64 hz)
{
    const AcceptedRates& rates = acceptedRates(codec);
    if (!rates.fixed.isEmpty())
        return rates.fixed.contains(hz);
    return hz >= rates.range.lowest && hz <= rates.range.highest;
}

qint64 writtenSampleRate(VelkCodecID codec, qint64 hz)
{
    const AcceptedRates& rates = acceptedRates(codec);
    // Without a list the nearest rate outside the range is its nearer end: for libvorbis 500
    // becomes 1000 and 400000 becomes 192000.
    if (rates.fixed.isEmpty())
        return std::clamp(hz, rates.range.lowest, rates.range.highest);
    qint64 nearest = rates.fixed.first();
    for (qint64 rate : rates.fixed) {
        if (std::abs(rate - hz) < std::abs(nearest - hz))
            nearest = rate;
    }
    return nearest;
}

int writtenChannels(VelkCodecID codec, int channels)
{
    // The count is only ever lowered: mono stays mono, and 0 passes through as 0.
    switch (codec.value()) {
    case VelkCodecID::libmp3lame:
    case VelkCodecID::mp2:
        return std::min(channels, 2);
    case VelkCodecID::ac3:
    case VelkCodecID::eac3:
        return std::min(channels, 6);
    case VelkCodecID::aac_at:
    case VelkCodecID::alac_at:
    case VelkCodecID::libopus:
        return std::min(channels, 8);
    default:
        return channels;
    }
}

qint64 usableSampleRate(const VelkMediaFormat& format)
{
    return acceptsSampleRate(format.codecID, format.sampleRate) ? format.sampleRate : 0;
}

qint64 usableBitrate(const VelkMediaFormat& format)
{
    // The ceiling is shared by all codecs, so a bitrate above this codec's own offers still passes
    // when another codec offers as much.
    if (format.bitrate >= 0 && format.bitrate <= highestOfferedBitrate())
        return format.bitrate;
    const QList<qint64>& offered = format.codecID.supportedBitrates();
    return offered.isEmpty() ? 0 : offered.first();
}

QString kilobits(qint64 bitrate)
{
    return NumberFormat::integer(bitrate / 1000) + QLatin1Char('k');
}

} // namespace FFMpegEncoder
