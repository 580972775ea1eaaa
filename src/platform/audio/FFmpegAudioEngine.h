#pragma once

#include "platform/audio/AudioDecoding.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/PcmFormat.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QObject>

#include <memory>
#include <optional>

class AudioOutputSource;
class AudioRingBuffer;
class QAudioSink;

// The audio engine of this machine: FFmpeg decodes the file on a thread of
// its own (see AudioDecoding, loaded with the first file) into a bounded ring
// buffer, in the device's format, and a Qt audio
// sink pulls it out to the output device. The clock counts what has left the
// device, converted to the file's rate; without a device it follows a
// monotonic wall clock instead.
class FFmpegAudioEngine final : public AudioEngine
{
public:
    // Plays on the system's default output as it is when start() is called.
    FFmpegAudioEngine();
    // Plays on the given output; a null device stands for a machine without one.
    explicit FFmpegAudioEngine(const QAudioDevice& device);
    ~FFmpegAudioEngine() override;

    FFmpegAudioEngine(const FFmpegAudioEngine&) = delete;
    FFmpegAudioEngine& operator=(const FFmpegAudioEngine&) = delete;

    bool start(QString* error = nullptr) override;
    bool isRunning() const override { return running_; }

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
    void deviceStateChanged();
    void fallBackToWallClock();
    qint64 heardDeviceFrames() const;
    double fileRate() const;

    std::optional<QAudioDevice> chosenDevice_;
    QAudioDevice device_;
    bool running_ = false;

    std::unique_ptr<AudioDecoding::File> file_;
    PcmFormat format_;
    std::unique_ptr<AudioRingBuffer> ring_;
    std::unique_ptr<AudioOutputSource> source_;
    // Declared after what they use, so that they go first.
    std::unique_ptr<AudioDecoding::Range> decoder_;
    std::unique_ptr<QAudioSink> sink_;
    // Receives the sink's signals; goes before the sink.
    std::unique_ptr<QObject> sinkWatcher_;

    State state_ = State::stopped;
    Clock clock_ = Clock::wall;
    float volume_ = 1.0f;

    // The wall clock: nanoseconds played before the last resume, plus the time
    // since it while playing.
    QElapsedTimer wallSinceResume_;
    qint64 wallPlayedNs_ = 0;
    // The clock never goes back while playing, although the device's estimate
    // of what it has played may waver.
    mutable qint64 lastTime_ = 0;
};
