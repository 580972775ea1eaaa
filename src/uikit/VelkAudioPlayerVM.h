#pragma once

#include "services/devices/VelkAudioPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class AudioEngine;

// A view's side of one audio player: publishes the player's state and
// position, refreshing them every 50 ms while the player plays, and only
// then. Main thread only.
class VelkAudioPlayerVM : public QObject
{
    Q_OBJECT
    Q_PROPERTY(VelkAudioPlayer::State state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(double currentTime READ currentTime WRITE setCurrentTime NOTIFY currentTimeChanged)

public:
    static constexpr int refreshIntervalMs = 50;

    // Plays on the machine's default audio output.
    explicit VelkAudioPlayerVM(QObject* parent = nullptr);
    // Plays on the given engine.
    explicit VelkAudioPlayerVM(std::unique_ptr<AudioEngine> engine, QObject* parent = nullptr);
    ~VelkAudioPlayerVM() override;

    VelkAudioPlayer& player() { return *player_; }

    VelkAudioPlayer::State state() const { return state_; }
    double currentTime() const { return currentTime_; }
    // Announce every assignment, also of an unchanged value.
    void setState(VelkAudioPlayer::State state);
    void setCurrentTime(double seconds);

    // currentTime() as the media model writes durations.
    QString formattedCurrentTime() const;

    // Whether the refresh timer runs.
    bool isRefreshing() const { return !timer_.isNull(); }

    void play(const QUrl& file);
    void pause();
    void resume();
    void stop();

signals:
    void stateChanged(VelkAudioPlayer::State state);
    void currentTimeChanged(double seconds);

private:
    void startTimer();
    void stopTimer();
    void dropTimer();

    // A child, so that it goes with the view model.
    VelkAudioPlayer* player_;
    VelkAudioPlayer::State state_ = VelkAudioPlayer::State::ready;
    double currentTime_ = 0.0;
    // The running refresh timer, a child; a new one for every start.
    QPointer<QTimer> timer_;
};
