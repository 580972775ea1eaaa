/*
 * Opens a file with FFmpeg, picks one audio stream, readies its decoder and works out the rate,
 * length and channel count. open fills the object step by step and hands it out only when the
 * needed steps have succeeded; on a failure the owners inside the half-built object free what it
 * has so far. frameAt and timestampAt then convert between frame numbers and stream time stamps,
 * both counted from the first time stamp noted in open.
 */
#include "platform/audio/decoding/AudioSourceFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

void fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

std::unique_ptr<AudioSourceFile> AudioSourceFile::open(const QString& filePath, QString* error)
{
    std::unique_ptr<AudioSourceFile> file(new AudioSourceFile);
    const QString name = QFileInfo(filePath).fileName();

    AVFormatContext* format = nullptr;
    // A failed avformat_open_input frees the context itself, so format_ takes ownership only after
    // success.
    if (const int code = avformat_open_input(&format, QFile::encodeName(filePath).constData(), nullptr, nullptr);
        code < 0) {
        fail(error, QStringLiteral("Cannot open %1: %2").arg(name, ffmpegErrorText(code)));
        return nullptr;
    }
    file->format_.reset(format);
    if (const int code = avformat_find_stream_info(format, nullptr); code < 0) {
        fail(error, QStringLiteral("Cannot read %1: %2").arg(name, ffmpegErrorText(code)));
        return nullptr;
    }

    const AVCodec* codec = nullptr;
    file->streamIndex_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (file->streamIndex_ < 0 || codec == nullptr) {
        fail(error, QStringLiteral("%1 holds no audio that can be played").arg(name));
        return nullptr;
    }
    // Only the chosen stream is read; the demuxer drops the others' packets.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (int(i) != file->streamIndex_)
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    AVStream* stream = format->streams[file->streamIndex_];
    file->decoder_.reset(avcodec_alloc_context3(codec));
    if (!file->decoder_ || avcodec_parameters_to_context(file->decoder_.get(), stream->codecpar) < 0) {
        fail(error, QStringLiteral("Cannot decode the audio of %1").arg(name));
        return nullptr;
    }
    // Packets carry time stamps in the stream's time base; the decoder needs to know it to correct
    // them when it drops samples.
    file->decoder_->pkt_timebase = stream->time_base;
    if (const int code = avcodec_open2(file->decoder_.get(), codec, nullptr); code < 0) {
        fail(error, QStringLiteral("Cannot decode the audio of %1: %2").arg(name, ffmpegErrorText(code)));
        return nullptr;
    }

    const int rate = stream->codecpar->sample_rate;
    const int channels = stream->codecpar->ch_layout.nb_channels;
    if (rate <= 0 || channels <= 0) {
        fail(error, QStringLiteral("%1 gives no sample rate or channels").arg(name));
        return nullptr;
    }
    file->firstTimestamp_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;

    // The decoder drops the encoder's initial padding, which the stream's
    // duration still counts.
    qint64 length = 0;
    // With a time base of 1/44100, a duration of 442105 and a padding of 1105 give 441000 frames,
    // ten seconds at 44100 Hz. The container's duration, used when the stream has none, counts
    // microseconds: 2500000 at 48000 Hz gives 120000 frames. With neither, the length stays 0.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        length = av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate})
                 - stream->codecpar->initial_padding;
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        length = av_rescale(format->duration, rate, AV_TIME_BASE);
    length = std::max<qint64>(length, 0);
    file->info_ = AudioFileInfo{double(rate), length, channels};
    return file;
}

// With a time base of 1/1000, a first time stamp of 25 and 48000 Hz, time stamp 1025 is frame
// 48000. A time stamp before the first gives a negative frame.
qint64 AudioSourceFile::frameAt(int64_t timestamp) const
{
    return av_rescale_q(timestamp - firstTimestamp_, stream()->time_base, AVRational{1, int(info_.sampleRate)});
}

int64_t AudioSourceFile::timestampAt(qint64 frame) const
{
    return firstTimestamp_ + av_rescale_q(frame, AVRational{1, int(info_.sampleRate)}, stream()->time_base);
}
