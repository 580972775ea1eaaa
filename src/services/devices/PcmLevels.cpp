/*
 * Measures how loud each channel of a block of interleaved samples is. pcmChannelPowers() walks
 * the block once, summing the squares of what sampleAt() returns per channel, then turns each mean
 * into decibels, with ChannelPower::silence as the floor.
 */
#include "services/devices/PcmLevels.h"

#include "platform/audio/ChannelPower.h"

#include <cmath>
#include <cstring>

namespace {

// One sample as a fraction of full scale, in this machine's byte order.
double sampleAt(const char* data, AudioInputFormat::SampleType type)
{
    switch (type) {
    case AudioInputFormat::SampleType::uint8:
        // Unsigned samples rest at 128: 0 gives -1, 128 gives 0 and 255 gives about 0.992.
        return (double(quint8(*data)) - 128.0) / 128.0;
    case AudioInputFormat::SampleType::int16: {
        qint16 value;
        std::memcpy(&value, data, sizeof value);
        return value / 32768.0;
    }
    case AudioInputFormat::SampleType::int32: {
        qint32 value;
        std::memcpy(&value, data, sizeof value);
        return value / 2147483648.0;
    }
    case AudioInputFormat::SampleType::float32: {
        float value;
        std::memcpy(&value, data, sizeof value);
        // A single NaN or infinity would spoil its channel's whole sum, so it counts as silence.
        return std::isfinite(value) ? double(value) : 0.0;
    }
    }
    return 0.0;
}

} // namespace

QList<float> pcmChannelPowers(const QByteArray& pcm, const AudioInputFormat& format)
{
    const int channels = std::max(format.channelCount, 0);
    QList<float> powers(channels, ChannelPower::silence);
    const int frameBytes = format.bytesPerFrame();
    if (channels == 0 || frameBytes <= 0)
        return powers;
    // Integer division leaves out an incomplete frame at the end.
    const qsizetype frames = pcm.size() / frameBytes;
    if (frames == 0)
        return powers;

    QList<double> sums(channels, 0.0);
    const char* data = pcm.constData();
    for (qsizetype frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const double sample = sampleAt(data, format.sampleType);
            sums[channel] += sample * sample;
            data += format.bytesPerSample();
        }
    }
    for (int channel = 0; channel < channels; ++channel) {
        const double rms = std::sqrt(sums[channel] / double(frames));
        // The logarithm of 0 is minus infinity, so such a channel keeps its initial value. An RMS
        // of 0.5 gives about -6.02.
        if (rms > 0)
            powers[channel] = std::max(ChannelPower::silence, float(20.0 * std::log10(rms)));
    }
    return powers;
}
