#pragma once

#include "cutter/model/PreviewRange.h"
#include "platform/audio/AudioEngine.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class CutterSegment;

// Plays the cutter's source file on the audio engine: the whole file from a
// time, or one segment with its volume and fades, so the user hears it
// without running ffmpeg.
//
// While playing, a timer 30 times a second moves the playhead (currentTime:
// the range's start plus what the engine has played), steps the fades, and
// at the range's end stops (the playhead back to the range's start) or, when
// looping, plays the range again. There is no resume after pause(): the next
// play request starts afresh.
//
// Published properties announce every assignment, changed or not: the
// property's own signal, then changed(). Failures of the engine are logged
// ("[CutterPreviewPlayer] ..."), never reported to the user. Main thread only.
class CutterPreviewPlayer final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(bool isLooping READ isLooping WRITE setLooping NOTIFY isLoopingChanged)

public:
    // What the last play request was.
    enum class PlaybackMode { full, segment };
    Q_ENUM(PlaybackMode)

    // The playhead's pace: about 1/30 s (the timer counts whole milliseconds).
    static constexpr std::chrono::milliseconds tickInterval{33};

    // Starts the engine; a failure is logged and the player works all the
    // same (the engine's clock then follows the wall clock). Each play tries
    // the output device again; when a play cannot reach it within moments, or
    // it fails while playing, that is logged once until a play reaches it
    // again, and the playhead goes on with the wall clock meanwhile.
    explicit CutterPreviewPlayer(std::unique_ptr<AudioEngine> engine, QObject* parent = nullptr);
    ~CutterPreviewPlayer() override;

    bool isPlaying() const { return isPlaying_; }
    // The time in the file being heard, in seconds.
    double currentTime() const { return currentTime_; }
    bool isLooping() const { return isLooping_; }
    void setLooping(bool looping);
    PlaybackMode playbackMode() const { return playbackMode_; }

    // Plays the file from `start` to its end at full volume, without fades.
    // Does nothing when the file cannot be opened and none was open before;
    // a file that fails to open leaves the one open before playing.
    void playFull(const QUrl& url, double start);
    // Plays [start, end) of the file with the volume (capped at 1 by the
    // engine) and fades.
    void play(double start, double end, double volume, bool fadeIn, double fadeInDuration, bool fadeOut,
              double fadeOutDuration, const QUrl& url);
    // play() with the segment's times, volume and fades.
    void playSegment(const CutterSegment& segment, const QUrl& url);
    // Holds playback; the playhead keeps its last value.
    void pause();
    // Moves the playhead. While playing, a time inside the range plays on
    // from there to the range's end (a fade-in starts again there); a time
    // outside it stops playback. While paused or stopped, it only moves the
    // playhead.
    void seek(double time);
    // Ends playback; the playhead goes back to the range's start.
    void stop();

    // What the timer does 30 times a second while playing; public so that
    // tests drive the player without waiting.
    void tick();
    bool isTicking() const { return timer_.isActive(); }

    // The range of the last play request (after a seek, from the seek point).
    const PreviewRange& range() const { return range_; }

signals:
    // After every assignment of a published property.
    void changed();
    void isPlayingChanged(bool isPlaying);
    void currentTimeChanged(double currentTime);
    void isLoopingChanged(bool isLooping);
    void playbackModeChanged(CutterPreviewPlayer::PlaybackMode mode);

private:
    bool load(const QUrl& url);
    void startPlayback();
    void scheduleRange();
    void applyFades(double time);
    void setPlaying(bool playing);
    void setCurrentTime(double time);
    void setPlaybackMode(PlaybackMode mode);

    std::unique_ptr<AudioEngine> engine_;
    std::optional<QUrl> fileURL_;
    std::optional<AudioFileInfo> file_;
    double sampleRate_ = 44100.0;
    PreviewRange range_;
    QTimer timer_;

    bool isPlaying_ = false;
    double currentTime_ = 0;
    bool isLooping_ = false;
    PlaybackMode playbackMode_ = PlaybackMode::full;
};
