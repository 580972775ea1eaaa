/*
 * Keeps a scripted player state instead of producing sound: commands are logged, then change the
 * state that the queries read. Opening a known file, scheduling and stopping share one reset, so
 * play() has to follow schedule() for the clock to run. Time moves forward only through advance().
 */
#include "support/FakeAudioEngine.h"

#include <algorithm>
#include <cmath>

bool FakeAudioEngine::start(QString* error)
{
    calls.append(QStringLiteral("start"));
    running_ = startError.isEmpty();
    if (!running_ && error)
        *error = startError;
    return running_;
}

std::optional<AudioFileInfo> FakeAudioEngine::open(const QString& filePath, QString* error)
{
    calls.append(QStringLiteral("open ") + filePath);
    const auto found = files_.constFind(filePath);
    if (found == files_.constEnd()) {
        if (error)
            *error = openError;
        return std::nullopt;
    }
    // Reached only for a known path, so a failed open leaves the earlier file, clock and range as
    // they were.
    halt();
    openPath_ = filePath;
    return *found;
}

std::optional<AudioFileInfo> FakeAudioEngine::fileInfo() const
{
    if (openPath_.isEmpty())
        return std::nullopt;
    return files_.value(openPath_);
}

void FakeAudioEngine::schedule(qint64 startFrame, qint64 frameCount)
{
    calls.append(QStringLiteral("schedule %1 %2").arg(startFrame).arg(frameCount));
    halt();
    // Set after halt(), which clears the range.
    scheduled_ = std::pair(startFrame, frameCount);
}

void FakeAudioEngine::play()
{
    calls.append(QStringLiteral("play"));
    state_ = State::playing;
}

void FakeAudioEngine::pause()
{
    calls.append(QStringLiteral("pause"));
    if (state_ == State::playing)
        state_ = State::paused;
}

void FakeAudioEngine::stop()
{
    calls.append(QStringLiteral("stop"));
    halt();
}

void FakeAudioEngine::setVolume(float volume)
{
    calls.append(QStringLiteral("volume ") + QString::number(volume));
    // NaN is handled first because clamp() cannot order it. A volume of 1.5 becomes 1, while the
    // log keeps 1.5.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

QList<float> FakeAudioEngine::channelPowers() const
{
    return state_ == State::playing ? powers : QList<float>{};
}

void FakeAudioEngine::addFile(const QString& filePath, const AudioFileInfo& info)
{
    files_.insert(filePath, info);
}

void FakeAudioEngine::advance(qint64 frames)
{
    if (state_ == State::playing)
        time_ += frames;
}

void FakeAudioEngine::advanceSeconds(double seconds)
{
    const std::optional<AudioFileInfo> info = fileInfo();
    // At a rate of 48000, 0.5 seconds gives 24000 frames; the cast drops any fraction.
    advance(qint64(seconds * (info ? info->sampleRate : 44100.0)));
}

void FakeAudioEngine::halt()
{
    state_ = State::stopped;
    time_ = 0;
    scheduled_.reset();
}

void FakeAudioEngine::reportProblem(const QString& reason)
{
    // Cleared before the handler runs, so a handler that asks isRunning() gets false.
    running_ = false;
    if (problemHandler_)
        problemHandler_(reason);
}
