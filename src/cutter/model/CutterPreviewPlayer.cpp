/*
 * Plays a range of one audio file by driving an AudioEngine and polling its clock. A play request
 * goes through load(), which settles file_ and sampleRate_, then fills range_, and startPlayback()
 * schedules that range's frames and starts engine and timer. Each tick() works out the playhead
 * from range_.start and the engine's clock, so the range and the engine's schedule must change
 * together, as they do in seek(). scheduleRange() reads file_ unchecked and may only run after a
 * load() that returned true.
 */
#include "cutter/model/CutterPreviewPlayer.h"

#include "core/VelkLogger.h"
#include "cutter/model/CutterSegment.h"
#include "core/Published.h"

CutterPreviewPlayer::CutterPreviewPlayer(std::unique_ptr<AudioEngine> engine, QObject* parent)
    : QObject(parent)
    , engine_(std::move(engine))
{
    Q_ASSERT(engine_);
    timer_.setInterval(tickInterval);
    // Qt's default coarse timer may be off by 5 percent; the precise one keeps to milliseconds.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CutterPreviewPlayer::tick);

    // Captures nothing, so it does not depend on the player's lifetime.
    engine_->setProblemHandler([](const QString& reason) {
        VelkLogger::shared().error(QStringLiteral("[CutterPreviewPlayer] Audio output failed, playing in silence: ")
                                   + reason);
    });
    QString error;
    if (!engine_->start(&error))
        VelkLogger::shared().error(QStringLiteral("[CutterPreviewPlayer] Engine start failed: ") + error);
}

CutterPreviewPlayer::~CutterPreviewPlayer() = default;

void CutterPreviewPlayer::setLooping(bool looping)
{
    Published::setAndAnnounceChange(this, isLooping_, looping, &CutterPreviewPlayer::isLoopingChanged);
}

void CutterPreviewPlayer::playFull(const QUrl& url, double start)
{
    if (!load(url))
        return;
    // The cast makes this a floating-point division: 66150 frames at 44100 Hz are 1.5 s, and a
    // start of 0.5 leaves 1 s. After a failed open the length is that of the earlier file.
    range_ = PreviewRange{start, double(file_->lengthFrames) / file_->sampleRate - start};
    setPlaybackMode(PlaybackMode::full);
    startPlayback();
}

void CutterPreviewPlayer::play(double start, double end, double volume, bool fadeIn, double fadeInDuration,
                               bool fadeOut, double fadeOutDuration, const QUrl& url)
{
    if (!load(url))
        return;
    range_ = PreviewRange{start, end - start, float(volume), fadeIn, fadeInDuration, fadeOut, fadeOutDuration};
    setPlaybackMode(PlaybackMode::segment);
    startPlayback();
}

void CutterPreviewPlayer::playSegment(const CutterSegment& segment, const QUrl& url)
{
    play(segment.startTime(), segment.endTime(), segment.volume(), segment.fadeIn(), segment.fadeInDuration(),
         segment.fadeOut(), segment.fadeOutDuration(), url);
}

void CutterPreviewPlayer::pause()
{
    engine_->pause();
    setPlaying(false);
    timer_.stop();
}

void CutterPreviewPlayer::seek(double time)
{
    setCurrentTime(time);
    if (!isPlaying_ || !file_)
        return;
    // Taken before the start moves, so the end stays put: in a range from 10 to 30, a seek to 18
    // leaves start 18 and duration 12. A later seek to 12 then lies outside, and looping repeats
    // from 18.
    const double end = range_.start + range_.duration;
    // Written so that a time that is not a number lies outside.
    if (!(time >= range_.start && time < end)) {
        // Replaces the playhead value set above with the range's start.
        stop();
        return;
    }
    engine_->stop();
    range_.duration = end - time;
    range_.start = time;
    scheduleRange();
    engine_->play();
}

void CutterPreviewPlayer::stop()
{
    engine_->stop();
    setPlaying(false);
    timer_.stop();
    setCurrentTime(range_.start);
}

void CutterPreviewPlayer::tick()
{
    if (!isPlaying_)
        return;
    // With a start of 10, 22050 frames played at 44100 Hz put the playhead at 10.5.
    const double time = range_.start + double(engine_->playerTime()) / sampleRate_;
    setCurrentTime(time);
    applyFades(time);
    // A range outside the limits counts as over at its first tick, whatever the time.
    if (range_.liesWithinLimits(sampleRate_) && !range_.isOverAt(time))
        return;
    if (isLooping_) {
        engine_->stop();
        setCurrentTime(range_.start);
        startPlayback();
    } else {
        stop();
    }
}

bool CutterPreviewPlayer::load(const QUrl& url)
{
    // Before the first load fileURL_ holds no value, so even an empty URL does not match. A URL
    // already loaded is not opened again.
    if (fileURL_ == url)
        return true;
    QString error;
    const std::optional<AudioFileInfo> opened = engine_->open(url.toLocalFile(), &error);
    if (!opened) {
        VelkLogger::shared().error(QStringLiteral("[CutterPreviewPlayer] Load file failed: ") + error);
        // The file open before, if any, goes on being played.
        return file_.has_value();
    }
    // Set together and only after a successful open, so that after a failure all three still
    // describe the earlier file.
    file_ = opened;
    fileURL_ = url;
    sampleRate_ = opened->sampleRate;
    return true;
}

void CutterPreviewPlayer::startPlayback()
{
    timer_.stop();
    engine_->stop();
    scheduleRange();
    // The fade-in's first volume (silence) is set before anything is heard.
    engine_->setVolume(range_.volumeAt(range_.start));
    engine_->play();
    setPlaying(true);
    setCurrentTime(range_.start);
    timer_.start();
}

void CutterPreviewPlayer::scheduleRange()
{
    // Without frames nothing is scheduled, yet startPlayback() still starts the engine and the
    // timer, and tick() decides when the range ends.
    if (const std::optional<PreviewRange::Frames> frames = range_.frames(sampleRate_, file_->lengthFrames))
        engine_->schedule(frames->start, frames->count);
}

// Takes seconds in the file, not seconds since the range's start.
void CutterPreviewPlayer::applyFades(double time)
{
    engine_->setVolume(range_.volumeAt(time));
}

void CutterPreviewPlayer::setPlaying(bool playing)
{
    Published::setAndAnnounceChange(this, isPlaying_, playing, &CutterPreviewPlayer::isPlayingChanged);
}

void CutterPreviewPlayer::setCurrentTime(double time)
{
    Published::setAndAnnounceChange(this, currentTime_, time, &CutterPreviewPlayer::currentTimeChanged);
}

void CutterPreviewPlayer::setPlaybackMode(PlaybackMode mode)
{
    Published::setAndAnnounceChange(this, playbackMode_, mode, &CutterPreviewPlayer::playbackModeChanged);
}
