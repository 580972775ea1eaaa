#pragma once

#include "platform/audio/PcmFormat.h"

#include <QtGlobal>

#include <atomic>
#include <thread>

class AudioRingBuffer;
class AudioSourceFile;

// Decodes one range of a file on a thread of its own, from its first frame
// exactly, converts it to the output format and queues it in a ring buffer;
// the ring's bound holds it back while the output catches up. The file and the
// ring belong to the decoder until it is destroyed, which stops it.
class AudioRangeDecoder
{
public:
    AudioRangeDecoder(AudioSourceFile& file, AudioRingBuffer& ring, const PcmFormat& output, qint64 startFrame,
                      qint64 frameCount);
    ~AudioRangeDecoder();

    AudioRangeDecoder(const AudioRangeDecoder&) = delete;
    AudioRangeDecoder& operator=(const AudioRangeDecoder&) = delete;

    // True once the whole range (or all the file had of it) is in the ring.
    bool isFinished() const { return finished_.load(); }

private:
    void run(std::stop_token stop);

    AudioSourceFile& file_;
    AudioRingBuffer& ring_;
    const PcmFormat output_;
    const qint64 startFrame_;
    const qint64 frameCount_;
    std::atomic<bool> finished_ = false;
    std::jthread thread_;
};
