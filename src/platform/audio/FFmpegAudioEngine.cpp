#include "platform/audio/FFmpegAudioEngine.h"

#include "platform/audio/AudioOutputSource.h"
#include "platform/audio/AudioRingBuffer.h"

#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How much decoded audio waits ahead of the device: enough to ride out a busy
// moment of the decoder, small enough to cost little memory.
constexpr double queueSeconds = 0.5;
// How much the device holds ahead of what is heard. The sink is fed from the
// main thread, so this also bounds how long the main thread may be busy before
// a gap is heard.
constexpr double deviceBufferSeconds = 0.1;
// The rate the wall clock counts at when no file is open.
constexpr double defaultRate = 44100.0;
// Channels beyond this are mixed down by the decoder.
constexpr int mostDeviceChannels = 8;

QAudioFormat qtFormat(const PcmFormat& format)
{
    QAudioFormat qt;
    qt.setSampleRate(format.sampleRate);
    qt.setChannelCount(format.channelCount);
    qt.setSampleFormat(format.sampleType == PcmFormat::SampleType::int16 ? QAudioFormat::Int16 : QAudioFormat::Float);
    return qt;
}

} // namespace

FFmpegAudioEngine::FFmpegAudioEngine() = default;

FFmpegAudioEngine::FFmpegAudioEngine(const QAudioDevice& device)
    : chosenDevice_(device)
{
}

FFmpegAudioEngine::~FFmpegAudioEngine()
{
    stop();
}

bool FFmpegAudioEngine::start(QString* error)
{
    const QAudioDevice device = chosenDevice_ ? *chosenDevice_ : QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        running_ = false;
        if (error)
            *error = QStringLiteral("No audio output device is available");
        return false;
    }
    if (device != device_) {
        stop();
        device_ = device;
        useFormat(PcmFormat{});
    }
    running_ = true;
    return true;
}

std::optional<AudioFileInfo> FFmpegAudioEngine::open(const QString& filePath, QString* error)
{
    const AudioDecoding::Functions* decoding = AudioDecoding::load(error);
    if (!decoding)
        return std::nullopt;
    std::unique_ptr<AudioDecoding::File> file = decoding->open(filePath, error);
    if (!file)
        return std::nullopt;
    stop();
    file_ = std::move(file);
    return file_->info();
}

std::optional<AudioFileInfo> FFmpegAudioEngine::fileInfo() const
{
    return file_ ? std::optional<AudioFileInfo>(file_->info()) : std::nullopt;
}

void FFmpegAudioEngine::schedule(qint64 startFrame, qint64 frameCount)
{
    stop();
    if (!file_ || !running_ || frameCount <= 0)
        return;
    // Only frames from the file's start on exist.
    if (startFrame < 0) {
        frameCount = startFrame + frameCount;
        startFrame = 0;
        if (frameCount <= 0)
            return;
    }
    useFormat(formatFor(file_->info()));
    ring_->clear();
    source_->beginRange();
    // A file is open, so the library that opened it is loaded.
    decoder_ = AudioDecoding::load()->decodeRange(*file_, *ring_, format_, startFrame, frameCount);
}

void FFmpegAudioEngine::play()
{
    if (state_ == State::playing)
        return;
    if (state_ == State::paused) {
        state_ = State::playing;
        if (clock_ == Clock::device)
            sink_->resume();
        else
            wallSinceResume_.start();
        return;
    }
    state_ = State::playing;
    lastTime_ = 0;
    clock_ = running_ && startDevice() ? Clock::device : Clock::wall;
    if (clock_ == Clock::wall) {
        wallPlayedNs_ = 0;
        wallSinceResume_.start();
    }
}

void FFmpegAudioEngine::pause()
{
    if (state_ != State::playing)
        return;
    lastTime_ = playerTime();
    state_ = State::paused;
    if (clock_ == Clock::device) {
        sink_->suspend();
    } else {
        wallPlayedNs_ += wallSinceResume_.nsecsElapsed();
        wallSinceResume_.invalidate();
    }
}

void FFmpegAudioEngine::stop()
{
    state_ = State::stopped;
    if (sink_) {
        sinkWatcher_.reset();
        sink_->stop();
        sink_.reset();
    }
    // The decoder goes before its ring is emptied: it may be writing to it.
    decoder_.reset();
    if (ring_) {
        ring_->clear();
        ring_->finishWriting();
    }
    if (source_)
        source_->beginRange();
    lastTime_ = 0;
    wallPlayedNs_ = 0;
    wallSinceResume_.invalidate();
}

void FFmpegAudioEngine::setVolume(float volume)
{
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (sink_)
        sink_->setVolume(volume_);
}

qint64 FFmpegAudioEngine::playerTime() const
{
    if (state_ == State::stopped)
        return 0;
    if (state_ == State::paused)
        return lastTime_;
    qint64 time = 0;
    if (clock_ == Clock::wall) {
        const qint64 ns = wallPlayedNs_ + (wallSinceResume_.isValid() ? wallSinceResume_.nsecsElapsed() : 0);
        time = qint64(double(ns) * fileRate() / 1e9);
    } else if (const std::optional<qint64> rangeStart = source_->rangeStart()) {
        const qint64 heard = std::max<qint64>(0, heardDeviceFrames() - *rangeStart);
        time = qint64(double(heard) * fileRate() / format_.sampleRate);
    }
    lastTime_ = std::max(lastTime_, time);
    return lastTime_;
}

QList<float> FFmpegAudioEngine::channelPowers() const
{
    if (state_ != State::playing || clock_ != Clock::device)
        return {};
    QList<float> powers = source_->channelPowers();
    // What is heard passes through the sink's volume.
    const float gain = volume_ > 0 ? 20.0f * std::log10(volume_) : -160.0f;
    for (float& power : powers)
        power = std::max(-160.0f, power + gain);
    return powers;
}

qsizetype FFmpegAudioEngine::queueCapacity() const
{
    return ring_ ? ring_->capacity() : 0;
}

qsizetype FFmpegAudioEngine::queuedBytes() const
{
    return ring_ ? ring_->size() : 0;
}

PcmFormat FFmpegAudioEngine::formatFor(const std::optional<AudioFileInfo>& file) const
{
    // The device's own rate, so that the resampling is ours and exact; the
    // file's channels when the device takes them, so that levels are the
    // file's.
    const QAudioFormat preferred = device_.preferredFormat();
    PcmFormat format;
    format.sampleRate = preferred.sampleRate() > 0 ? preferred.sampleRate() : int(file ? file->sampleRate : defaultRate);
    format.channelCount = preferred.channelCount() > 0 ? preferred.channelCount() : 2;
    if (file && file->channelCount <= mostDeviceChannels) {
        PcmFormat own = format;
        own.channelCount = file->channelCount;
        if (device_.isFormatSupported(qtFormat(own)))
            format.channelCount = own.channelCount;
    }
    if (!device_.isFormatSupported(qtFormat(format)))
        format.sampleType = PcmFormat::SampleType::int16;
    return format;
}

void FFmpegAudioEngine::useFormat(const PcmFormat& format)
{
    if (format == format_ && ring_)
        return;
    // Called while stopped: nothing reads or writes the parts replaced here.
    sinkWatcher_.reset();
    sink_.reset();
    source_.reset();
    ring_.reset();
    format_ = format;
    if (!format_.isValid())
        return;
    const qsizetype frameBytes = format_.bytesPerFrame();
    ring_ = std::make_unique<AudioRingBuffer>(qsizetype(queueSeconds * format_.sampleRate) * frameBytes);
    ring_->finishWriting();
    source_ = std::make_unique<AudioOutputSource>(*ring_, format_);
    source_->open(QIODevice::ReadOnly);
}

bool FFmpegAudioEngine::startDevice()
{
    if (!source_)
        useFormat(formatFor(fileInfo()));
    if (!source_)
        return false;
    // A sink of its own for every start: a Qt sink stopped and started again
    // may stop pulling after a few rounds.
    sink_ = std::make_unique<QAudioSink>(device_, qtFormat(format_));
    sink_->setBufferSize(qsizetype(deviceBufferSeconds * format_.sampleRate) * format_.bytesPerFrame());
    sink_->setVolume(volume_);
    sinkWatcher_ = std::make_unique<QObject>();
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, sinkWatcher_.get(), [this] { deviceStateChanged(); });
    source_->restart();
    sink_->start(source_.get());
    if (sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState)
        return true;
    running_ = false;
    return false;
}

void FFmpegAudioEngine::deviceStateChanged()
{
    // A device that fails while playing (unplugged, its server gone) leaves
    // the clock to the wall, so that playback still comes to its end.
    if (state_ != State::stopped && clock_ == Clock::device && sink_->state() == QAudio::StoppedState
        && sink_->error() != QAudio::NoError)
        fallBackToWallClock();
}

void FFmpegAudioEngine::fallBackToWallClock()
{
    const qint64 time = playerTime();
    running_ = false;
    clock_ = Clock::wall;
    wallPlayedNs_ = qint64(double(time) * 1e9 / fileRate());
    if (state_ == State::playing)
        wallSinceResume_.start();
    else
        wallSinceResume_.invalidate();
}

qint64 FFmpegAudioEngine::heardDeviceFrames() const
{
    // What has left the device: the frames handed over less those still in
    // its buffer, and never more than the device says it has played (which
    // also counts a sound server's own latency).
    const int frameBytes = format_.bytesPerFrame();
    const qint64 buffered = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree()) / frameBytes;
    const qint64 handedOver = source_->servedFrames() - buffered;
    const qint64 played = qint64(double(sink_->processedUSecs()) * format_.sampleRate / 1e6);
    return std::min(handedOver, played);
}

double FFmpegAudioEngine::fileRate() const
{
    return file_ ? file_->info().sampleRate : defaultRate;
}
