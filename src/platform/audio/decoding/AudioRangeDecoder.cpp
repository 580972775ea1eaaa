#include "platform/audio/decoding/AudioRangeDecoder.h"

#include "platform/audio/AudioRingBuffer.h"
#include "platform/audio/decoding/AudioSourceFile.h"
#include "platform/audio/decoding/FFmpegSupport.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// How far before the first frame a seek aims at first. Decoders of compressed
// audio need some packets before a frame to give it right, and some demuxers
// land a little late; a seek that still lands after the frame goes back this
// much further each time, and at last to the file's start.
constexpr double firstSeekLeadSeconds = 0.25;
constexpr int seekLeadGrowth = 8;
constexpr int seekAttempts = 3;

AVSampleFormat sampleFormatOf(const PcmFormat& format)
{
    return format.sampleType == PcmFormat::SampleType::int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
}

// The work of one range: seek, decode, drop what lies before the range,
// convert the rest to the output format and queue it.
class RangeDecoding
{
public:
    RangeDecoding(AudioSourceFile& file, AudioRingBuffer& ring, const PcmFormat& output, qint64 startFrame,
                  qint64 frameCount, std::stop_token stop)
        : file_(file)
        , ring_(ring)
        , output_(output)
        , startFrame_(startFrame)
        , remaining_(frameCount)
        , stop_(stop)
    {
    }

    ~RangeDecoding() { av_channel_layout_uninit(&inputLayout_); }

    RangeDecoding(const RangeDecoding&) = delete;
    RangeDecoding& operator=(const RangeDecoding&) = delete;

    void run()
    {
        if (!packet_ || !frame_)
            return;
        const qint64 rate = qint64(file_.info().sampleRate);
        qint64 lead = qint64(firstSeekLeadSeconds * rate);
        for (int attempt = 0; attempt < seekAttempts; ++attempt) {
            const bool lastAttempt = attempt == seekAttempts - 1;
            // A second before the start stands for the start itself, wherever
            // the first packet's time stamp lies.
            seek(lastAttempt ? -rate : startFrame_ - lead);
            switch (decode(!lastAttempt && startFrame_ > 0)) {
            case Outcome::landedLate:
                lead *= seekLeadGrowth;
                continue;
            case Outcome::done:
                flushResampler();
                return;
            case Outcome::stopped:
                return;
            }
        }
    }

private:
    enum class Outcome { done, stopped, landedLate };
    enum class Step { goOn, stopped, landedLate };

    // Seeks to the last point at or before the frame from which the demuxer
    // can read; before the first packet that is the first packet (some files
    // begin with packets stamped before frame 0, which the decoder needs).
    void seek(qint64 frame)
    {
        const int64_t timestamp = file_.timestampAt(frame);
        AVFormatContext* format = file_.format();
        if (av_seek_frame(format, file_.streamIndex(), timestamp, AVSEEK_FLAG_BACKWARD) < 0)
            avformat_seek_file(format, file_.streamIndex(), INT64_MIN, timestamp, INT64_MAX, 0);
        avcodec_flush_buffers(file_.decoder());
        position_.reset();
        seekTarget_ = std::max<qint64>(frame, 0);
    }

    // Reads and decodes until the range is queued or the file ends. When
    // checkLanding is set and the first frame decoded starts after the range,
    // it gives up at once so that the caller can seek further back.
    Outcome decode(bool checkLanding)
    {
        AVFormatContext* format = file_.format();
        AVCodecContext* decoder = file_.decoder();
        bool draining = false;
        while (true) {
            if (stop_.stop_requested())
                return Outcome::stopped;
            if (!draining) {
                const int read = av_read_frame(format, packet_.get());
                if (read < 0) {
                    // The end of the file, or a read error, which ends the range
                    // the same way: the decoder gives up what it still holds.
                    draining = true;
                    avcodec_send_packet(decoder, nullptr);
                } else {
                    const bool ours = packet_->stream_index == file_.streamIndex();
                    // A packet the decoder refuses is skipped, as a player
                    // skips a damaged stretch.
                    if (ours)
                        avcodec_send_packet(decoder, packet_.get());
                    av_packet_unref(packet_.get());
                    if (!ours)
                        continue;
                }
            }
            while (true) {
                const int received = avcodec_receive_frame(decoder, frame_.get());
                if (received == AVERROR(EAGAIN))
                    break;
                if (received < 0)
                    return Outcome::done;
                const Step step = take(checkLanding);
                av_frame_unref(frame_.get());
                checkLanding = false;
                if (step == Step::landedLate)
                    return Outcome::landedLate;
                if (step == Step::stopped)
                    return Outcome::stopped;
                if (remaining_ == 0)
                    return Outcome::done;
            }
        }
    }

    // Queues the part of the decoded frame that lies in the range.
    Step take(bool checkLanding)
    {
        const AVFrame* frame = frame_.get();
        if (!position_) {
            // The first frame after a seek says where the decoder is (or, with
            // no time stamp, the seek is trusted); later frames follow on,
            // since coarse time stamps would open gaps.
            position_ = frame->best_effort_timestamp != AV_NOPTS_VALUE ? file_.frameAt(frame->best_effort_timestamp)
                                                                       : seekTarget_;
            if (checkLanding && *position_ > startFrame_)
                return Step::landedLate;
        }
        const qint64 first = *position_;
        const qint64 count = frame->nb_samples;
        *position_ += count;
        const qint64 skip = std::clamp<qint64>(startFrame_ - first, 0, count);
        const qint64 used = std::min(count - skip, remaining_);
        if (used <= 0)
            return Step::goOn;
        if (!convert(frame, int(skip), int(used)))
            return Step::stopped;
        remaining_ -= used;
        return Step::goOn;
    }

    bool convert(const AVFrame* frame, int skip, int count)
    {
        if (!prepareResampler(frame))
            return true;
        const auto format = AVSampleFormat(frame->format);
        const bool planar = av_sample_fmt_is_planar(format);
        const int channels = frame->ch_layout.nb_channels;
        const int planes = planar ? channels : 1;
        const int skipBytes = skip * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
        inputPlanes_.resize(size_t(planes));
        for (int i = 0; i < planes; ++i)
            inputPlanes_[size_t(i)] = frame->extended_data[i] + skipBytes;
        return resample(inputPlanes_.data(), count);
    }

    // Converts and queues; no input flushes what the resampler still holds.
    bool resample(const uint8_t** input, int count)
    {
        const int room = swr_get_out_samples(resampler_.get(), count);
        if (room <= 0)
            return true;
        outputBytes_.resize(size_t(room) * size_t(output_.bytesPerFrame()));
        uint8_t* out = reinterpret_cast<uint8_t*>(outputBytes_.data());
        const int made = swr_convert(resampler_.get(), &out, room, input, count);
        if (made <= 0)
            return true;
        return ring_.write(outputBytes_.data(), qsizetype(made) * output_.bytesPerFrame(), stop_);
    }

    void flushResampler()
    {
        if (!resampler_)
            return;
        while (swr_get_delay(resampler_.get(), output_.sampleRate) > 0) {
            const qsizetype before = ring_.size();
            if (!resample(nullptr, 0) || ring_.size() == before)
                return;
        }
    }

    // Sets the resampler up for the frame's layout; a stream whose layout
    // changes midway gets a new one. False when the frame cannot be converted.
    bool prepareResampler(const AVFrame* frame)
    {
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
            return false;
        const bool same = resampler_ && inputRate_ == frame->sample_rate && inputFormat_ == frame->format
                          && av_channel_layout_compare(&inputLayout_, &layout) == 0;
        if (same) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        av_channel_layout_uninit(&inputLayout_);
        inputLayout_ = layout;
        inputRate_ = frame->sample_rate;
        inputFormat_ = frame->format;

        AVChannelLayout outputLayout{};
        av_channel_layout_default(&outputLayout, output_.channelCount);
        SwrContext* context = nullptr;
        const int made = swr_alloc_set_opts2(&context, &outputLayout, sampleFormatOf(output_), output_.sampleRate,
                                             &inputLayout_, AVSampleFormat(inputFormat_), inputRate_, 0, nullptr);
        av_channel_layout_uninit(&outputLayout);
        resampler_.reset(context);
        if (made < 0 || swr_init(context) < 0) {
            resampler_.reset();
            return false;
        }
        return true;
    }

    AudioSourceFile& file_;
    AudioRingBuffer& ring_;
    const PcmFormat output_;
    const qint64 startFrame_;
    qint64 remaining_;
    std::stop_token stop_;

    PacketPointer packet_{av_packet_alloc()};
    FramePointer frame_{av_frame_alloc()};
    // The frame number of the next sample the decoder gives.
    std::optional<qint64> position_;
    qint64 seekTarget_ = 0;

    ResamplerPointer resampler_;
    AVChannelLayout inputLayout_{};
    int inputRate_ = 0;
    int inputFormat_ = -1;
    std::vector<const uint8_t*> inputPlanes_;
    std::vector<char> outputBytes_;
};

} // namespace

AudioRangeDecoder::AudioRangeDecoder(AudioSourceFile& file, AudioRingBuffer& ring, const PcmFormat& output,
                                     qint64 startFrame, qint64 frameCount)
    : file_(file)
    , ring_(ring)
    , output_(output)
    , startFrame_(startFrame)
    , frameCount_(frameCount)
    , thread_([this](std::stop_token stop) { run(stop); })
{
}

AudioRangeDecoder::~AudioRangeDecoder()
{
    thread_.request_stop();
    thread_.join();
}

void AudioRangeDecoder::run(std::stop_token stop)
{
    if (frameCount_ > 0 && output_.isValid()) {
        RangeDecoding decoding(file_, ring_, output_, startFrame_, frameCount_, stop);
        decoding.run();
    }
    ring_.finishWriting();
    finished_ = true;
}
