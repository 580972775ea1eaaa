#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <vector>

// A bounded byte queue between one writer thread (the decoder) and one reader
// (the output device). The writer waits while it is full, so a decoder never
// holds more than the capacity however long the file; the reader never waits.
class AudioRingBuffer
{
public:
    explicit AudioRingBuffer(qsizetype capacity);

    qsizetype capacity() const { return qsizetype(data_.size()); }
    // Bytes waiting to be read.
    qsizetype size() const;

    // Appends all of the bytes, waiting for room as needed. Answers false,
    // with only part written, when a stop was requested while it waited.
    bool write(const char* bytes, qsizetype length, std::stop_token stop);
    // Says that nothing more will be written until the next clear().
    void finishWriting();

    // Moves up to maxLength bytes out; answers how many.
    qsizetype read(char* bytes, qsizetype maxLength);
    // True when writing has finished and every byte has been read.
    bool isDrained() const;

    // Empties the queue for a new writer; the previous writer must be gone.
    void clear();

private:
    mutable std::mutex mutex_;
    std::condition_variable_any roomAvailable_;
    std::vector<char> data_;
    qsizetype readPosition_ = 0;
    qsizetype size_ = 0;
    bool finished_ = false;
};
