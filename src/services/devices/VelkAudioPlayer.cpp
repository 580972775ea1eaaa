/*
 * Drives an audio engine through open, start, schedule and play, and polls its clock with a timer
 * to notice the end of a file. The endings share haltEngine(), which saves the position and stops
 * both timer and engine; the completion is called when playback reaches its end or decoding fails,
 * but not on stop() or when another file replaces the current one.
 */
#include "services/devices/VelkAudioPlayer.h"

#include "core/VelkLogger.h"
#include "platform/audio/ChannelPower.h"

#include <algorithm>

VelkAudioPlayer::VelkAudioPlayer(std::unique_ptr<AudioEngine> engine, QObject* parent)
    : QObject(parent)
    , engine_(std::move(engine))
{
    endCheck_.setInterval(endCheckIntervalMs);
    connect(&endCheck_, &QTimer::timeout, this, &VelkAudioPlayer::checkForEnd);
}

VelkAudioPlayer::~VelkAudioPlayer()
{
    engine_->stop();
}

double VelkAudioPlayer::currentTime() const
{
    if (!file_)
        return 0.0;
    if (state_ == State::playing || state_ == State::paused)
        return engineSeconds();
    return stoppedAt_;
}

QHash<QString, float> VelkAudioPlayer::currentLevels() const
{
    if (!file_)
        return {};
    // The engine reports levels only while it plays, and per channel of the
    // output, which may have fewer channels than the file.
    const QList<float> powers = engine_->channelPowers();
    QHash<QString, float> levels;
    // For a stereo file on a mono output, "1" gets the engine's value and "2" reads as silence.
    for (int channel = 0; channel < file_->channelCount; ++channel)
        levels.insert(QString::number(channel + 1), powers.value(channel, ChannelPower::silence));
    return levels;
}

void VelkAudioPlayer::play(const QUrl& file, Completion completion)
{
    if (file_) {
        // Must come before the state changes: haltEngine() looks at state_ to decide whether there
        // is a position to save.
        haltEngine();
        state_ = State::finished;
    }

    QString error;
    const std::optional<AudioFileInfo> opened = engine_->open(file.toLocalFile(), &error);
    if (!opened) {
        VelkLogger::shared().error(QStringLiteral("Failed to play: ") + error);
        return;
    }
    file_ = opened;
    stoppedAt_ = 0.0;

    // Started on every play, so that playback follows a change of the default output.
    if (!engine_->start())
        return;
    engine_->schedule(0, opened->lengthFrames);
    engine_->play();
    state_ = State::playing;
    onComplete_ = std::move(completion);
    endCheck_.start();
}

void VelkAudioPlayer::pause()
{
    if (state_ != State::playing || !file_)
        return;
    engine_->pause();
    endCheck_.stop();
    state_ = State::paused;
}

void VelkAudioPlayer::resume()
{
    if (state_ != State::paused || !file_)
        return;
    engine_->play();
    endCheck_.start();
    state_ = State::playing;
}

void VelkAudioPlayer::stop()
{
    if (!file_)
        return;
    haltEngine();
    state_ = State::finished;
}

void VelkAudioPlayer::playbackDidFinish(bool)
{
    haltEngine();
    state_ = State::finished;
    // A copy: the completion may start the next file, which replaces it.
    if (const Completion completion = onComplete_)
        completion(std::nullopt);
}

void VelkAudioPlayer::decodeErrorDidOccur(const std::optional<QString>& error)
{
    haltEngine();
    state_ = State::finished;
    if (error)
        VelkLogger::shared().error(QStringLiteral("Decode error: ") + *error);
    if (const Completion completion = onComplete_)
        completion(error);
}

void VelkAudioPlayer::checkForEnd()
{
    // Both sides are frame counts, so the comparison needs no sample rate.
    if (state_ == State::playing && file_ && engine_->playerTime() >= file_->lengthFrames)
        playbackDidFinish(true);
}

double VelkAudioPlayer::engineSeconds() const
{
    if (file_->sampleRate <= 0)
        return 0.0;
    // The clock can run past the end between two checks. At 44100 Hz, a file of 441000 frames with
    // the clock at 441500 still gives 10.0 seconds.
    const qint64 frames = std::min(engine_->playerTime(), file_->lengthFrames);
    return double(frames) / file_->sampleRate;
}

void VelkAudioPlayer::haltEngine()
{
    // Halting again after the end keeps the saved position instead of reading the clock of a
    // stopped engine.
    if (state_ == State::playing || state_ == State::paused)
        stoppedAt_ = engineSeconds();
    endCheck_.stop();
    engine_->stop();
}
