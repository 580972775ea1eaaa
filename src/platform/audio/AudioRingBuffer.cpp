/*
 * A circular byte store guarded by one mutex. The filled part is described by readPosition_ and
 * size_, and the write position is derived from them; write() sleeps on roomAvailable_ when full,
 * and read() wakes it after taking bytes.
 */
#include "platform/audio/AudioRingBuffer.h"

#include <algorithm>
#include <cstring>

AudioRingBuffer::AudioRingBuffer(qsizetype capacity)
    : data_(size_t(std::max<qsizetype>(capacity, 1)))
{
}

qsizetype AudioRingBuffer::size() const
{
    std::lock_guard lock(mutex_);
    return size_;
}

bool AudioRingBuffer::write(const char* bytes, qsizetype length, std::stop_token stop)
{
    const qsizetype capacity = this->capacity();
    std::unique_lock lock(mutex_);
    while (length > 0) {
        // The lock is released while waiting. A stop gives false only if the buffer is still full;
        // with room left, writing goes on.
        if (!roomAvailable_.wait(lock, stop, [&] { return size_ < capacity; }))
            return false;
        // At most two copies: up to the end of the storage, then from its start.
        const qsizetype writePosition = (readPosition_ + size_) % capacity;
        // With capacity 10, read position 6 and 2 bytes stored, writing 5 copies 2 at position 8,
        // then 3 at position 0.
        const qsizetype chunk = std::min({length, capacity - size_, capacity - writePosition});
        std::memcpy(data_.data() + writePosition, bytes, size_t(chunk));
        size_ += chunk;
        bytes += chunk;
        length -= chunk;
    }
    return true;
}

void AudioRingBuffer::finishWriting()
{
    std::lock_guard lock(mutex_);
    finished_ = true;
}

qsizetype AudioRingBuffer::read(char* bytes, qsizetype maxLength)
{
    const qsizetype capacity = this->capacity();
    qsizetype total = 0;
    {
        std::lock_guard lock(mutex_);
        while (total < maxLength && size_ > 0) {
            const qsizetype chunk = std::min({maxLength - total, size_, capacity - readPosition_});
            std::memcpy(bytes + total, data_.data() + readPosition_, size_t(chunk));
            readPosition_ = (readPosition_ + chunk) % capacity;
            size_ -= chunk;
            total += chunk;
        }
    }
    // Notified after the lock is released, so the woken writer can take it at once.
    if (total > 0)
        roomAvailable_.notify_all();
    return total;
}

bool AudioRingBuffer::isDrained() const
{
    std::lock_guard lock(mutex_);
    return finished_ && size_ == 0;
}

void AudioRingBuffer::clear()
{
    std::lock_guard lock(mutex_);
    readPosition_ = 0;
    size_ = 0;
    finished_ = false;
}
