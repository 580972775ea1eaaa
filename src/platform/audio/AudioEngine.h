#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// What an audio file holds, as far as playing it goes.
struct AudioFileInfo
{
    // Frames per second of the file; every frame number the engine takes or
    // gives counts at this rate.
    double sampleRate = 0.0;
    // Frames in the file. Exact for uncompressed and lossless files; for some
    // compressed ones it is the container's estimate.
    qint64 lengthFrames = 0;
    int channelCount = 0;

    bool operator==(const AudioFileInfo&) const = default;
};

// Plays stretches of one audio file on the machine's audio output and tells
// how far playback has got in what has been heard.
//
// The engine holds one open file, one scheduled range of it and a player
// clock. Every call is made on the main thread (the output device belongs to
// it); the engine does its decoding on threads of its own. Nothing is thrown:
// failures come back as false or nothing, with the reason in *error.
//
// The engine lives in a header of its own with no link-time parts, so that
// players and their fakes can use it without linking the real engine.
class AudioEngine
{
public:
    virtual ~AudioEngine() = default;

    // Readies the engine for the output device. Without a device to try this
    // fails and the engine plays in silence: its clock then follows the wall
    // clock, so ranges still come to their end and playheads still move. A
    // failed start may be tried again.
    virtual bool start(QString* error = nullptr) = 0;
    // True after a successful start for as long as the device works. Every
    // play from a stop tries the device afresh: a play that cannot reach it
    // (or a device that fails while playing) makes this false and plays that
    // playback in silence on the wall clock; a play that reaches it makes
    // this true again. A device that does not start playing within moments
    // counts as out of reach, so the clock never waits on it for long.
    virtual bool isRunning() const = 0;

    // Called on the main thread with the reason when playback cannot reach
    // the output device, or the device fails while playing: once for a
    // stretch of trouble, not again until a play has reached the device (a
    // failed start() counts as told). Replaces the handler given before.
    using ProblemHandler = std::function<void(const QString& reason)>;
    virtual void setProblemHandler(ProblemHandler handler) = 0;

    // Opens the file to play from now on and answers what it holds. Success
    // stops playback and drops the schedule first; on failure the file open
    // before stays open with its schedule and playback.
    virtual std::optional<AudioFileInfo> open(const QString& filePath, QString* error = nullptr) = 0;
    // The open file, if any.
    virtual std::optional<AudioFileInfo> fileInfo() const = 0;

    // Replaces the schedule with frames [startFrame, startFrame + frameCount)
    // of the open file, cut to the file. The first frame heard is exactly
    // startFrame. A range with no frame in the file schedules nothing, and
    // playing nothing still runs the clock. Scheduling stops playback first.
    virtual void schedule(qint64 startFrame, qint64 frameCount) = 0;

    // Starts playing the schedule, or resumes after pause(). Once the
    // schedule is used up the engine plays silence and its clock runs on.
    virtual void play() = 0;
    // Holds playback and the clock; play() resumes from the same place.
    virtual void pause() = 0;
    // Ends playback, drops the schedule and sets the clock back to 0.
    virtual void stop() = 0;
    // True from play() until pause() or stop().
    virtual bool isPlaying() const = 0;

    // Linear gain of what is played, from 0 to 1; values outside are brought
    // into that range and a value that is not a number counts as 0.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;

    // Frames of the schedule heard since the last stop (or the first play),
    // counted at the open file's rate. Only the frames that have left the
    // device count, so the time matches what the listener hears; it never goes
    // back while playing and keeps running in real time after the schedule is
    // used up. Scheduled frame startFrame + playerTime() is being heard now.
    virtual qint64 playerTime() const = 0;

    // The average power, in decibels below full scale, of each output channel
    // over the last stretch handed to the device, after the volume; -160 for
    // silence. One entry per channel of the file when the device can play them
    // as they are; empty while not playing.
    virtual QList<float> channelPowers() const = 0;
};
