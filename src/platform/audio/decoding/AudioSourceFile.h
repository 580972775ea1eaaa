#pragma once

#include "platform/audio/AudioEngine.h"
#include "platform/audio/decoding/FFmpegSupport.h"

#include <QString>

#include <memory>

// An audio file opened with FFmpeg for decoding: its best audio stream with a
// decoder ready for it. Opening is quick (headers only). A decoder thread uses
// it while it plays, so one thread at a time.
class AudioSourceFile
{
public:
    // The file, or nothing with the reason in *error when it cannot be read or
    // holds no audio it can decode.
    static std::unique_ptr<AudioSourceFile> open(const QString& filePath, QString* error = nullptr);

    const AudioFileInfo& info() const { return info_; }
    AVFormatContext* format() const { return format_.get(); }
    AVCodecContext* decoder() const { return decoder_.get(); }
    AVStream* stream() const { return format_->streams[streamIndex_]; }
    int streamIndex() const { return streamIndex_; }

    // The frame number of a time stamp of the stream: frame 0 is the first
    // sample the decoder gives from the start of the file.
    qint64 frameAt(int64_t timestamp) const;
    // The stream time stamp of a frame number.
    int64_t timestampAt(qint64 frame) const;

private:
    AudioSourceFile() = default;

    FormatContextPointer format_;
    CodecContextPointer decoder_;
    int streamIndex_ = -1;
    int64_t firstTimestamp_ = 0;
    AudioFileInfo info_;
};
