#pragma once

#include "platform/audio/AudioEngine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Plays one audio file at a time from start to end on an audio engine and
// tells its state, position, channel levels and the end of playback.
//
// The engine plays whole files here; it has no word for the end of a file, so
// the player watches the engine's clock while playing and ends playback when
// the clock reaches the file's length. Used on the main thread only.
class VelkAudioPlayer : public QObject
{
    Q_OBJECT

public:
    enum class State { ready, playing, paused, finished };
    Q_ENUM(State)

    // Called at the end of a playback: with nothing when the file played to
    // its end, with the reason when decoding failed.
    using Completion = std::function<void(const std::optional<QString>& error)>;

    // How often the engine's clock is compared with the file's length.
    static constexpr int endCheckIntervalMs = 20;

    explicit VelkAudioPlayer(std::unique_ptr<AudioEngine> engine, QObject* parent = nullptr);
    ~VelkAudioPlayer() override;

    State state() const { return state_; }
    void setState(State state) { state_ = state; }
    bool isPlaying() const { return state_ == State::playing; }
    // Whether a file has been opened; until then there is nothing to play,
    // pause or stop.
    bool hasPlayer() const { return file_.has_value(); }

    // The position in the file, in seconds; 0 before any file. A stopped or
    // finished playback keeps the position where it ended.
    double currentTime() const;
    // One entry per channel of the file, keyed "1", "2", ...: the average
    // power of what was last handed to the output, in dB (-160 for silence or
    // while nothing plays); empty before any file.
    QHash<QString, float> currentLevels() const;

    // Stops what plays (without calling its completion) and plays the file
    // from its start. A file that cannot be opened is logged as
    // "Failed to play: " + the reason and leaves the state as it was (or
    // finished, when something was playing); an output that cannot be started
    // plays nothing and keeps neither state nor completion.
    void play(const QUrl& file, Completion completion);
    // Only while playing.
    void pause();
    // Only while paused.
    void resume();
    // Ends playback without calling the completion.
    void stop();

    // The ends of a playback as the engine's watch reports them.
    void playbackDidFinish(bool successfully);
    void decodeErrorDidOccur(const std::optional<QString>& error);

private:
    void checkForEnd();
    double engineSeconds() const;
    void haltEngine();

    std::unique_ptr<AudioEngine> engine_;
    // The open file: the player of the current file exists.
    std::optional<AudioFileInfo> file_;
    State state_ = State::ready;
    Completion onComplete_;
    // Where a stopped or finished playback ended.
    double stoppedAt_ = 0.0;
    QTimer endCheck_;
};
