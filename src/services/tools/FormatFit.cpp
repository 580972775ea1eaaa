/*
 * Turns the format a user chose and what is known of the source into the arguments of one encoder
 * run. forConversion() and forExport() both settle the codec first, then the sample rate, then the
 * channel count, and call fitBitrate() last, because the bitrate an encoder takes depends on those
 * three. fitBitrate() may still change the sample rate, so the fitted rate is final only after it
 * returns. Nothing is kept between calls.
 */
#include "services/tools/FormatFit.h"

#include "services/tools/EncoderBitrates.h"
#include "services/tools/EncoderLayouts.h"
#include "services/tools/FFMpegEncoder.h"
#include "services/tools/VbrQuality.h"

#include <algorithm>

namespace FormatFit {

namespace {

constexpr qint64 assumedSampleRate = 44100;
constexpr int assumedChannels = 2;

qint64 knownRate(const SourceAudio& source)
{
    return source.sampleRate > 0 ? source.sampleRate : assumedSampleRate;
}

int knownChannels(const SourceAudio& source)
{
    return source.channels > 0 ? source.channels : assumedChannels;
}

// The bitrate part, once rate and channels are settled: libvorbis takes
// bitrates only between 8 and 50 kHz, so a run that passes one elsewhere
// resamples into that span.
void fitBitrate(FittedFormat& fitted, const VelkMediaFormat& format, qint64 writtenRate, int channels,
                bool passed)
{
    // The lossless test is needed even with the passed flag, since forExport() sets that flag for
    // every codec. Returning here also leaves the sample rate alone: there is no bitrate to
    // resample for.
    if (format.codecID.isLossless() || !passed) {
        fitted.bitrate = FFMpegEncoder::usableBitrate(format);
        return;
    }
    // The new rate must be stored as well as used. A 96 kHz source with libvorbis may arrive with
    // sampleRate 0; if it stayed 0, ffmpeg would not be told to write the rate the bitrate is
    // fitted to.
    if (!EncoderBitrates::takesBitratesAt(fitted.codec, writtenRate)) {
        writtenRate = EncoderBitrates::nearestRateWithBitrates(fitted.codec, writtenRate);
        fitted.sampleRate = writtenRate;
    }
    fitted.bitrate =
        EncoderBitrates::fitted(fitted.codec, FFMpegEncoder::usableBitrate(format), writtenRate, channels);
}

} // namespace

SourceAudio SourceAudio::of(const VelkMediaInfo& mi)
{
    const std::optional<VelkStreamInfo> audio = mi.stream(VelkStreamType::audio);
    if (!audio)
        return {};
    // The clamp comes before the narrowing to int, so an absurd count such as 4294967298 becomes
    // 1024 instead of wrapping to 2. A negative count becomes 0, which knownChannels() reads as
    // unknown.
    return {audio->sampleRate, int(std::clamp<qint64>(audio->channels, 0, 1024)), audio->channelLayout};
}

VelkCodecID writableCodec(const VelkMediaFormat& format)
{
    if (format.formatID == VelkFormatID::wav && format.codecID == VelkCodecID::pcm_s16be)
        return VelkCodecID::pcm_s16le;
    return format.codecID;
}

bool passesBitrate(const VelkMediaFormat& format)
{
    if (format.codecID.isLossless())
        return false;
    if (format.mode == VelkBitrateMode::CBR || format.codecID == VelkCodecID::libopus)
        return true;
    return !VbrQuality::value(format.codecID, VbrQuality::level(format)).has_value();
}

FittedFormat forConversion(const VelkMediaFormat& format, const SourceAudio& source)
{
    FittedFormat fitted;
    fitted.codec = writableCodec(format);
    fitted.sampleRate = FFMpegEncoder::usableSampleRate(format);
    const qint64 writtenRate =
        FFMpegEncoder::writtenSampleRate(fitted.codec, fitted.sampleRate > 0 ? fitted.sampleRate : knownRate(source));

    int channels = 0;
    // The first case that matches wins: the user's layout, a replacement for the source's, the
    // source's channels one for one, and last a mere count. That last case asks ffmpeg for no
    // layout; its count serves only to fit the bitrate.
    if (format.channelLayout != VelkChannelLayout::auto_) {
        const QString picked = format.channelLayout.layoutName();
        const auto replaced =
            EncoderLayouts::replacement(fitted.codec, picked, format.channelLayout.channelCount(), true);
        fitted.channelLayout = replaced.value_or(picked);
        channels = replaced ? EncoderLayouts::channelCount(*replaced) : format.channelLayout.channelCount();
    } else if (const auto replaced = EncoderLayouts::replacement(fitted.codec, source.channelLayout,
                                                                  source.channels, false)) {
        fitted.channelLayout = *replaced;
        channels = EncoderLayouts::channelCount(*replaced);
    } else if (const auto oneForOne = EncoderLayouts::channelForChannel(fitted.codec, source.channelLayout,
                                                                         source.channels)) {
        fitted.channelForChannel = *oneForOne;
        channels = source.channels;
    } else {
        channels = FFMpegEncoder::writtenChannels(fitted.codec, knownChannels(source));
    }

    fitBitrate(fitted, format, writtenRate, channels, passesBitrate(format));
    return fitted;
}

// Both layout fields stay empty here; the format's layout only supplies the channel count for the
// bitrate.
FittedFormat forExport(const VelkMediaFormat& format, const SourceAudio& source)
{
    FittedFormat fitted;
    fitted.codec = writableCodec(format);
    qint64 rate = FFMpegEncoder::usableSampleRate(format);
    if (rate <= 0)
        rate = source.sampleRate > 0 ? source.sampleRate : assumedSampleRate;
    // A rate the encoder does not take is left to ffmpeg, which picks the
    // nearest it takes.
    fitted.sampleRate = FFMpegEncoder::acceptsSampleRate(fitted.codec, rate) ? rate : 0;
    // An export passes its bitrate in either mode.
    fitBitrate(fitted, format, FFMpegEncoder::writtenSampleRate(fitted.codec, rate),
               format.channelLayout.channelCount(), true);
    return fitted;
}

} // namespace FormatFit
