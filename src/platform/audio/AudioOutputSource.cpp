/*
 * Fills each request of the device with queued frames of the range, then zeros. read() keeps
 * readMutex_ for the whole hand-over, measures the block and only then applies the gain. The
 * counters and the volume are atomics, and the powers have their own mutex, so the main thread can
 * query them without waiting for a hand-over to end.
 */
#include "platform/audio/AudioOutputSource.h"

#include "platform/audio/AudioRingBuffer.h"
#include "platform/audio/ChannelPower.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

AudioOutputSource::AudioOutputSource(AudioRingBuffer& ring, const PcmFormat& format)
    : ring_(ring)
    , format_(format)
{
}

void AudioOutputSource::restart()
{
    release();
    served_ = 0;
    rangeStart_ = unknown;
    std::lock_guard lock(powersMutex_);
    powers_.clear();
}

void AudioOutputSource::beginRange()
{
    rangeStart_ = unknown;
}

std::optional<qint64> AudioOutputSource::rangeStart() const
{
    const qint64 start = rangeStart_.load();
    return start == unknown ? std::nullopt : std::optional<qint64>(start);
}

void AudioOutputSource::hold()
{
    std::lock_guard lock(readMutex_);
    held_ = true;
}

void AudioOutputSource::release()
{
    std::lock_guard lock(readMutex_);
    held_ = false;
}

QList<float> AudioOutputSource::channelPowers() const
{
    std::lock_guard lock(powersMutex_);
    return powers_;
}

qsizetype AudioOutputSource::read(char* data, qsizetype maxSize)
{
    const int frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0)
        return 0;
    // With 4-byte frames a request of 1030 bytes is cut to 1028.
    const qsizetype size = maxSize - maxSize % frameBytes;
    std::lock_guard lock(readMutex_);
    const qint64 before = served_.load();
    qint64 got = 0;
    if (!held_) {
        // Whole frames only: the decoder may be halfway through writing one.
        const qint64 queued = ring_.size();
        got = ring_.read(data, std::min(size, queued - queued % frameBytes));
        // The range begins after everything handed over earlier: two silent blocks of 480 frames
        // put its start at 960. The drained case settles the start of a range without frames, so a
        // clock based on it can still run.
        if (rangeStart_.load() == unknown && (got > 0 || ring_.isDrained()))
            rangeStart_ = before;
    }
    // Zero bytes are silence in both sample types.
    std::memset(data + got, 0, size_t(size - got));
    const qint64 frames = size / frameBytes;
    served_ = before + frames;
    measure(data, frames);
    applyVolume(data, frames);
    return size;
}

void AudioOutputSource::measure(const char* data, qint64 frames)
{
    if (frames <= 0)
        return;
    const int channels = format_.channelCount;
    std::vector<double> sums(size_t(channels), 0.0);
    if (format_.sampleType == PcmFormat::SampleType::float32) {
        const auto* samples = reinterpret_cast<const float*>(data);
        // Samples are interleaved, so the index modulo the channel count picks the channel.
        for (qint64 i = 0; i < frames * channels; ++i)
            sums[size_t(i % channels)] += double(samples[i]) * samples[i];
    } else {
        const auto* samples = reinterpret_cast<const qint16*>(data);
        for (qint64 i = 0; i < frames * channels; ++i) {
            const double value = samples[i] / 32768.0;
            sums[size_t(i % channels)] += value * value;
        }
    }
    QList<float> powers;
    powers.reserve(channels);
    for (const double sum : sums) {
        const double mean = sum / double(frames);
        // The mean is already a square, hence the factor 10 rather than 20: a steady 0.5 has mean
        // 0.25, about -6 dB. Zero is kept away from the logarithm.
        powers.append(mean > 0 ? std::max(ChannelPower::silence, float(10.0 * std::log10(mean))) : ChannelPower::silence);
    }
    std::lock_guard lock(powersMutex_);
    powers_ = powers;
}

void AudioOutputSource::applyVolume(char* data, qint64 frames) const
{
    // Loaded once, so one block never mixes two gains.
    const float volume = volume_.load();
    if (volume == 1.0f)
        return;
    const qint64 samples = frames * format_.channelCount;
    if (format_.sampleType == PcmFormat::SampleType::float32) {
        auto* values = reinterpret_cast<float*>(data);
        for (qint64 i = 0; i < samples; ++i)
            values[i] *= volume;
    } else {
        auto* values = reinterpret_cast<qint16*>(data);
        // Rounds to nearest, 32767 at 0.5 becoming 16384; a gain of at most 1 keeps the result
        // within 16 bits.
        for (qint64 i = 0; i < samples; ++i)
            values[i] = qint16(std::lround(values[i] * volume));
    }
}
