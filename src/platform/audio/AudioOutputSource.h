#pragma once

#include "platform/audio/PcmFormat.h"

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <optional>

class AudioRingBuffer;

// What the output device pulls from: the decoded range out of the ring buffer,
// then silence for as long as the device asks, so that the device's clock runs
// on after the range. It counts the frames handed over and remembers where the
// range began among them, which is what the player clock is measured from.
//
// The device pulls on a thread of its own; everything else is called on the
// main thread.
class AudioOutputSource final
{
public:
    AudioOutputSource(AudioRingBuffer& ring, const PcmFormat& format);

    const PcmFormat& format() const { return format_; }

    // For a new start of the device: nothing handed over yet, nothing held.
    void restart();
    // For a new range in the ring: its start is not known until its first
    // frame (or, when it holds none, the end of its decoding) is handed over.
    void beginRange();

    // Frames handed to the device since restart().
    qint64 servedFrames() const { return served_.load(); }
    // The number of frames handed over before the range's first frame, once known.
    std::optional<qint64> rangeStart() const;

    // While held the device gets silence and the range waits in the ring,
    // as if nothing of it were decoded yet. Once hold() returns no hand-over
    // is under way, so the ring may be refilled for another range.
    void hold();
    void release();

    // The average power in dBFS of each channel over the last hand-over,
    // before the volume.
    QList<float> channelPowers() const;

    // Linear gain of what is handed over from now on, from 0 to 1.
    void setVolume(float volume) { volume_ = volume; }

    // Fills `size` bytes (whole frames; a partial frame at the end is left
    // untouched) and answers how many bytes that is. Called by the device.
    qsizetype read(char* data, qsizetype size);

private:
    void measure(const char* data, qint64 frames);
    void applyVolume(char* data, qint64 frames) const;

    static constexpr qint64 unknown = -1;

    AudioRingBuffer& ring_;
    const PcmFormat format_;
    std::atomic<qint64> served_ = 0;
    std::atomic<qint64> rangeStart_ = unknown;
    std::atomic<float> volume_ = 1.0f;
    // Taken by every hand-over, so that holding waits for one under way.
    std::mutex readMutex_;
    bool held_ = false;
    mutable std::mutex powersMutex_;
    QList<float> powers_;
};
