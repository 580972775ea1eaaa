#pragma once

#include "platform/audio/AudioDecoding.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/PcmFormat.h"
#include "platform/audio/StreamStallWatch.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class AudioOutputSource;
class AudioRingBuffer;
class PulseAudioOutput;

// The audio engine of this machine: FFmpeg decodes the file on a thread of
// its own (see AudioDecoding, loaded with the first file) into a bounded ring
// buffer, at the file's rate, and the sound server pulls it out to its default
// output (see PulseAudioOutput). The clock counts what has been heard; without
// a device it follows a monotonic wall clock instead.
//
// Every play from a stop connects to the sound server afresh, so a server
// that restarted, died while playing or came up late is found again by the
// next play; a play that cannot reach it runs on the wall clock in silence.
// A server that takes the connection but does not start the stream within
// deviceAnswerLimit (one stopped or hung) counts as out of reach, without
// waiting for the connection's own much longer timeout; should the stream
// start later after all, it takes over from where the wall clock has got to.
// So does a stream whose clock stands still that long in the middle of a
// play: the wall clock goes on from there, and the stream
// takes over again once the server plays it on.
class FFmpegAudioEngine final : public AudioEngine
{
public:
    static constexpr std::chrono::milliseconds deviceAnswerLimit{1500};
    // How long the clock of a stream that has just started may stand still:
    // a server may hold a new stream while it plays out its output's buffer.
    static constexpr std::chrono::milliseconds streamStartLimit = 3 * deviceAnswerLimit;

    enum class Output {
        // The sound server's default output, as it is at each play.
        system,
        // None: a machine without an output device.
        none,
    };

    explicit FFmpegAudioEngine(Output output = Output::system);
    ~FFmpegAudioEngine() override;

    FFmpegAudioEngine(const FFmpegAudioEngine&) = delete;
    FFmpegAudioEngine& operator=(const FFmpegAudioEngine&) = delete;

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

    qint64 playerTime() const override;
    QList<float> channelPowers() const override;

    // The format the decoded audio is handed to the device in.
    PcmFormat outputFormat() const { return format_; }
    // The bound of the decoded audio held ahead of the device, and how much it
    // holds now, in bytes.
    qsizetype queueCapacity() const;
    qsizetype queuedBytes() const;

private:
    enum class State { stopped, playing, paused };
    enum class Clock { device, wall };

    PcmFormat formatFor(const std::optional<AudioFileInfo>& file) const;
    void useFormat(const PcmFormat& format);
    bool startDevice();
    void deviceStarted();
    void deviceLate();
    void deviceStoodStill();
    void deviceMovedOn();
    void playInSilenceFor(const QString& reason);
    void takeOverFromWallClock();
    void deviceFailed(const QString& reason);
    void noteProblem(const QString& reason);
    void fallBackToWallClock();
    qint64 heardDeviceFrames() const;
    double fileRate() const;

    const Output outputKind_;
    bool running_ = false;
    // A problem was told and no play has reached the device since.
    bool problemTold_ = false;
    ProblemHandler problemHandler_;

    std::unique_ptr<AudioDecoding::File> file_;
    PcmFormat format_;
    std::unique_ptr<AudioRingBuffer> ring_;
    std::unique_ptr<AudioOutputSource> source_;
    // Declared after what they use, so that they go first.
    std::unique_ptr<AudioDecoding::Range> decoder_;
    std::unique_ptr<PulseAudioOutput> output_;
    // Runs from a connection until its stream starts.
    QTimer deviceAnswer_;
    // Runs while a started stream plays.
    StreamStallWatch deviceStall_;
    // The stream of output_ has started and not failed since.
    bool streamStarted_ = false;

    // What schedule() asked for, within the file: a stream that starts late
    // picks the range up again from where the wall clock has got to.
    qint64 scheduledStart_ = 0;
    qint64 scheduledCount_ = 0;

    State state_ = State::stopped;
    Clock clock_ = Clock::wall;
    float volume_ = 1.0f;

    // The wall clock: nanoseconds played before the last resume, plus the time
    // since it while playing.
    QElapsedTimer wallSinceResume_;
    qint64 wallPlayedNs_ = 0;
    // Frames played on the wall clock before the device took over.
    qint64 deviceBase_ = 0;
    // The clock never goes back while playing, although the device's estimate
    // of what it has played may waver.
    mutable qint64 lastTime_ = 0;
};
