#pragma once

#include "platform/audio/AudioEngine.h"

#include <QHash>
#include <QStringList>

// An audio engine for tests that plays nothing. Opens succeed for the files
// the test adds and fail for every other path; every call is written to a log;
// the clock moves only when the test advances it, and only while playing,
// with the real engine's rules: it holds while paused, goes back to 0 at stop,
// open and schedule, and runs on past the end of what is scheduled.
class FakeAudioEngine final : public AudioEngine
{
public:
    bool start(QString* error = nullptr) override;
    bool isRunning() const override { return running_; }
    void setProblemHandler(ProblemHandler handler) override { problemHandler_ = std::move(handler); }

    std::optional<AudioFileInfo> open(const QString& filePath, QString* error = nullptr) override;
    std::optional<AudioFileInfo> fileInfo() const override;

    void schedule(qint64 startFrame, qint64 frameCount) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return state_ == State::playing; }

    void setVolume(float volume) override;
    float volume() const override { return volume_; }

    qint64 playerTime() const override { return state_ == State::stopped ? 0 : time_; }
    QList<float> channelPowers() const override;

    // The script.
    // A file that opens with this format from now on.
    void addFile(const QString& filePath, const AudioFileInfo& info);
    // Makes start() fail with this reason; an empty text lets it succeed.
    QString startError;
    // What opening a file that was not added gives as its reason.
    QString openError = QStringLiteral("The file cannot be read.");
    // The levels reported while playing.
    QList<float> powers;

    // Moves the clock on by a number of frames of the open file, or by
    // seconds at the open file's rate, if playing.
    void advance(qint64 frames);
    void advanceSeconds(double seconds);
    // Tells the problem handler, as the real engine does when the device
    // cannot be reached.
    void reportProblem(const QString& reason);

    // What was asked, one line a call: "start", "open <path>",
    // "schedule <start> <count>", "play", "pause", "stop", "volume <value>".
    QStringList calls;
    // The path of the open file, empty when none is.
    QString openPath() const { return openPath_; }
    // The last range scheduled since the last stop, open or schedule.
    std::optional<std::pair<qint64, qint64>> scheduledRange() const { return scheduled_; }

private:
    enum class State { stopped, playing, paused };

    void halt();

    QHash<QString, AudioFileInfo> files_;
    QString openPath_;
    bool running_ = false;
    ProblemHandler problemHandler_;
    State state_ = State::stopped;
    float volume_ = 1.0f;
    qint64 time_ = 0;
    std::optional<std::pair<qint64, qint64>> scheduled_;
};
