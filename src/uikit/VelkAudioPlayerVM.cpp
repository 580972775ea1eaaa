/*
 * Drives an audio player and mirrors its state and position into published values. Each command
 * calls the player first, then copies the state the player ended up in, then starts or ends the
 * refresh timer. While the timer runs, its ticks copy both values, and the first tick that finds
 * the player no longer playing ends the refresh.
 */
#include "uikit/VelkAudioPlayerVM.h"

#include "core/Published.h"
#include "platform/audio/FFmpegAudioEngine.h"
#include "services/media/VelkMediaInfo.h"


VelkAudioPlayerVM::VelkAudioPlayerVM(QObject* parent)
    : VelkAudioPlayerVM(std::make_unique<FFmpegAudioEngine>(), parent)
{
}

VelkAudioPlayerVM::VelkAudioPlayerVM(std::unique_ptr<AudioEngine> engine, QObject* parent)
    : QObject(parent)
    , player_(new VelkAudioPlayer(std::move(engine), this))
{
}

VelkAudioPlayerVM::~VelkAudioPlayerVM() = default;

void VelkAudioPlayerVM::setState(VelkAudioPlayer::State state)
{
    Published::set(this, state_, state, &VelkAudioPlayerVM::stateChanged);
}

void VelkAudioPlayerVM::setCurrentTime(double seconds)
{
    Published::set(this, currentTime_, seconds, &VelkAudioPlayerVM::currentTimeChanged);
}

QString VelkAudioPlayerVM::formattedCurrentTime() const
{
    return VelkMediaInfo::formatDuration(currentTime_);
}

void VelkAudioPlayerVM::play(const QUrl& file)
{
    // The completion holds the view model weakly, so a call after its destruction does nothing.
    const QPointer<VelkAudioPlayerVM> self(this);
    player_->play(file, [self](const std::optional<QString>&) {
        if (self)
            self->stopTimer();
    });
    setState(player_->state());
    startTimer();
}

void VelkAudioPlayerVM::pause()
{
    player_->pause();
    setState(player_->state());
    stopTimer();
}

void VelkAudioPlayerVM::resume()
{
    player_->resume();
    setState(player_->state());
    startTimer();
}

void VelkAudioPlayerVM::stop()
{
    player_->stop();
    setState(player_->state());
    stopTimer();
}

void VelkAudioPlayerVM::startTimer()
{
    // Dropping the old timer first keeps at most one running when play() follows play().
    dropTimer();
    // A play that failed (a file that cannot be opened, an output that
    // cannot be started) leaves nothing to follow and no completion to end
    // the refresh.
    if (!player_->isPlaying())
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(refreshIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        setState(player_->state());
        setCurrentTime(player_->currentTime());
        if (state_ != VelkAudioPlayer::State::playing)
            stopTimer();
    });
    timer_->start();
}

void VelkAudioPlayerVM::stopTimer()
{
    // Publishes both values once more before the timer goes, so that what stays on show is where
    // the player stopped and not the last tick's reading.
    setState(player_->state());
    setCurrentTime(player_->currentTime());
    dropTimer();
}

void VelkAudioPlayerVM::dropTimer()
{
    if (!timer_)
        return;
    timer_->stop();
    // Possibly called from the timer's own tick: it goes from the event loop.
    timer_->deleteLater();
    // Cleared at once: the timer lives on until the event loop deletes it, and isRefreshing()
    // would report it until then.
    timer_ = nullptr;
}
