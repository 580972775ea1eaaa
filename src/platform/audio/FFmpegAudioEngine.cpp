#include "platform/audio/FFmpegAudioEngine.h"

#include "platform/audio/AudioOutputSource.h"
#include "platform/audio/AudioRingBuffer.h"
#include "platform/audio/PulseAudioOutput.h"

#include <algorithm>
#include <cmath>

namespace {

// How much decoded audio waits ahead of the device: enough to ride out a busy
// moment of the decoder, small enough to cost little memory.
constexpr double queueSeconds = 0.5;
// How much the sound server holds ahead of what is heard: a pause or a volume
// step takes about this long to be heard.
constexpr double deviceBufferSeconds = 0.1;
// The rate the wall clock counts at when no file is open.
constexpr double defaultRate = 44100.0;
// Channels beyond this are mixed down to stereo by the decoder.
constexpr int mostDeviceChannels = 8;

QString noDevice()
{
    return QStringLiteral("No audio output device is available");
}

QString answerLimitText()
{
    return QString::number(double(FFmpegAudioEngine::deviceAnswerLimit.count()) / 1000.0);
}

} // namespace

FFmpegAudioEngine::FFmpegAudioEngine(Output output)
    : outputKind_(output)
    , deviceStall_(deviceAnswerLimit, streamStartLimit, [this] { return heardDeviceFrames(); },
                   {[this] { deviceStoodStill(); }, [this] { deviceMovedOn(); }})
{
    deviceAnswer_.setSingleShot(true);
    deviceAnswer_.setInterval(deviceAnswerLimit);
    deviceAnswer_.callOnTimeout([this] { deviceLate(); });
}

FFmpegAudioEngine::~FFmpegAudioEngine()
{
    stop();
}

bool FFmpegAudioEngine::start(QString* error)
{
    if (outputKind_ == Output::none) {
        running_ = false;
        // The caller hears of it here.
        problemTold_ = true;
        if (error)
            *error = noDevice();
        return false;
    }
    // Whether the server answers is found out by each play; after a play that
    // could not reach it, only a play that does says that it works again.
    running_ = !problemTold_;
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
    if (!file_ || outputKind_ == Output::none || frameCount <= 0)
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
    scheduledStart_ = startFrame;
    scheduledCount_ = frameCount;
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
            output_->resume();
        else
            wallSinceResume_.start();
        if (streamStarted_)
            deviceStall_.start();
        return;
    }
    state_ = State::playing;
    lastTime_ = 0;
    deviceBase_ = 0;
    clock_ = startDevice() ? Clock::device : Clock::wall;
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
    // A held stream stands still by design.
    deviceStall_.stop();
    if (clock_ == Clock::device) {
        output_->suspend();
    } else {
        wallPlayedNs_ += wallSinceResume_.nsecsElapsed();
        wallSinceResume_.invalidate();
    }
}

void FFmpegAudioEngine::stop()
{
    state_ = State::stopped;
    // The output goes first: it reads the source from a thread of its own.
    deviceAnswer_.stop();
    deviceStall_.stop();
    streamStarted_ = false;
    output_.reset();
    // The decoder goes before its ring is emptied: it may be writing to it.
    decoder_.reset();
    if (ring_) {
        ring_->clear();
        ring_->finishWriting();
    }
    if (source_)
        source_->beginRange();
    scheduledStart_ = 0;
    scheduledCount_ = 0;
    lastTime_ = 0;
    deviceBase_ = 0;
    wallPlayedNs_ = 0;
    wallSinceResume_.invalidate();
}

void FFmpegAudioEngine::setVolume(float volume)
{
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (source_)
        source_->setVolume(volume_);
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
        time = deviceBase_ + qint64(double(heard) * fileRate() / format_.sampleRate);
    }
    lastTime_ = std::max(lastTime_, time);
    return lastTime_;
}

QList<float> FFmpegAudioEngine::channelPowers() const
{
    if (state_ != State::playing || clock_ != Clock::device)
        return {};
    QList<float> powers = source_->channelPowers();
    // What is heard passes through the volume.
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
    // The file's own rate and channels: the sound server converts for its
    // output, and every frame handed over is a frame of the file, which keeps
    // the clock exact.
    PcmFormat format;
    format.sampleRate = file && file->sampleRate >= 1 ? int(std::lround(file->sampleRate)) : int(defaultRate);
    format.channelCount =
        file && file->channelCount > 0 && file->channelCount <= mostDeviceChannels ? file->channelCount : 2;
    return format;
}

void FFmpegAudioEngine::useFormat(const PcmFormat& format)
{
    if (format == format_ && ring_)
        return;
    // Called while stopped: nothing reads or writes the parts replaced here.
    output_.reset();
    source_.reset();
    ring_.reset();
    format_ = format;
    if (!format_.isValid())
        return;
    const qsizetype frameBytes = format_.bytesPerFrame();
    ring_ = std::make_unique<AudioRingBuffer>(qsizetype(queueSeconds * format_.sampleRate) * frameBytes);
    ring_->finishWriting();
    source_ = std::make_unique<AudioOutputSource>(*ring_, format_);
    source_->setVolume(volume_);
}

bool FFmpegAudioEngine::startDevice()
{
    if (outputKind_ == Output::none) {
        noteProblem(noDevice());
        return false;
    }
    if (!source_)
        useFormat(formatFor(fileInfo()));
    if (!source_)
        return false;
    source_->restart();
    // A connection of its own for every play, so that a sound server that
    // went away and came back, or came up late, is found.
    QString error;
    output_ = PulseAudioOutput::open(*source_, deviceBufferSeconds,
                                     {[this] { deviceStarted(); }, [this](const QString& reason) { deviceFailed(reason); }},
                                     &error);
    if (output_) {
        deviceAnswer_.start();
        return true;
    }
    noteProblem(error);
    return false;
}

void FFmpegAudioEngine::deviceStarted()
{
    deviceAnswer_.stop();
    streamStarted_ = true;
    running_ = true;
    problemTold_ = false;
    if (state_ != State::stopped && clock_ == Clock::wall)
        takeOverFromWallClock();
    if (state_ == State::playing)
        deviceStall_.start();
}

void FFmpegAudioEngine::deviceLate()
{
    if (state_ == State::stopped || !output_)
        return;
    // Whatever the stream may still pull is silence until it is known to
    // have started, so that it never plays the range from its start while
    // the playhead is elsewhere.
    playInSilenceFor(QStringLiteral("The sound server did not start playing within %1 s").arg(answerLimitText()));
}

void FFmpegAudioEngine::deviceStoodStill()
{
    if (state_ != State::playing || clock_ != Clock::device)
        return;
    // What the stream pulls once the server goes on is silence until the
    // stream takes over again, so that it never plays on from where it stood
    // while the playhead has moved on.
    playInSilenceFor(QStringLiteral("The sound server stopped playing for %1 s").arg(answerLimitText()));
}

void FFmpegAudioEngine::deviceMovedOn()
{
    if (state_ == State::stopped || clock_ != Clock::wall)
        return;
    running_ = true;
    problemTold_ = false;
    takeOverFromWallClock();
}

void FFmpegAudioEngine::playInSilenceFor(const QString& reason)
{
    noteProblem(reason);
    source_->hold();
    if (clock_ == Clock::device)
        fallBackToWallClock();
}

void FFmpegAudioEngine::takeOverFromWallClock()
{
    const qint64 played = playerTime();
    // Nothing reads the ring while the source is held, so it can be filled
    // again from the playhead.
    decoder_.reset();
    ring_->clear();
    source_->beginRange();
    const qint64 left = scheduledCount_ - played;
    if (file_ && left > 0)
        decoder_ = AudioDecoding::load()->decodeRange(*file_, *ring_, format_, scheduledStart_ + played, left);
    else
        ring_->finishWriting();
    deviceBase_ = played;
    clock_ = Clock::device;
    wallPlayedNs_ = 0;
    wallSinceResume_.invalidate();
    if (state_ == State::playing)
        output_->resume();
    else
        output_->suspend();
    source_->release();
}

void FFmpegAudioEngine::deviceFailed(const QString& reason)
{
    deviceStall_.stop();
    streamStarted_ = false;
    noteProblem(reason);
    // A device that fails while playing (unplugged, its server gone) leaves
    // the clock to the wall, so that playback still comes to its end.
    if (state_ != State::stopped && clock_ == Clock::device)
        fallBackToWallClock();
}

void FFmpegAudioEngine::noteProblem(const QString& reason)
{
    running_ = false;
    if (problemTold_)
        return;
    problemTold_ = true;
    if (problemHandler_)
        problemHandler_(reason);
}

void FFmpegAudioEngine::fallBackToWallClock()
{
    const qint64 time = playerTime();
    clock_ = Clock::wall;
    wallPlayedNs_ = qint64(double(time) * 1e9 / fileRate());
    if (state_ == State::playing)
        wallSinceResume_.start();
    else
        wallSinceResume_.invalidate();
}

qint64 FFmpegAudioEngine::heardDeviceFrames() const
{
    // What the server says has been heard, never more than was handed over.
    const std::optional<qint64> heardUs = output_ ? output_->heardMicroseconds() : std::nullopt;
    if (!heardUs)
        return 0;
    const qint64 heard = qint64(double(*heardUs) * format_.sampleRate / 1e6);
    return std::min(heard, source_->servedFrames());
}

double FFmpegAudioEngine::fileRate() const
{
    return file_ ? file_->info().sampleRate : defaultRate;
}
