#pragma once

#include "platform/AudioInputDevice.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A running capture from one input device. Destroying it stops the capture;
// no handler is called after that.
class AudioInputStream
{
public:
    virtual ~AudioInputStream() = default;

    // The format the samples come in.
    virtual AudioInputFormat format() const = 0;

protected:
    AudioInputStream() = default;
    AudioInputStream(const AudioInputStream&) = delete;
    AudioInputStream& operator=(const AudioInputStream&) = delete;
};

// The machine's audio inputs: which there are, which one the user chose as
// the default, when they come and go, and a capture from one of them. Used on
// the main thread only; every handler is called there.
class AudioInputs
{
public:
    // Samples as they arrive, whole frames only.
    using DataHandler = std::function<void(const QByteArray& pcm)>;
    // The capture stopped on its own (the device went away, the server
    // failed); no data follows.
    using FailureHandler = std::function<void(const QString& reason)>;

    virtual ~AudioInputs() = default;

    // Every input the platform offers, in its order.
    virtual QList<AudioInputDevice> devices() const = 0;
    // The input the user chose as the default, if any.
    virtual std::optional<AudioInputDevice> defaultDevice() const = 0;
    // Called after the list of inputs may have changed; replaces the handler
    // set before. An empty function removes it.
    virtual void setDevicesChangedHandler(std::function<void()> handler) = 0;

    // Starts a capture from the device in the format. Nothing, with the
    // reason in *error, when the device is gone or refuses.
    virtual std::unique_ptr<AudioInputStream> open(const QByteArray& deviceId, const AudioInputFormat& format,
                                                   DataHandler onData, FailureHandler onFailure,
                                                   QString* error = nullptr) = 0;

    // The inputs every part of the program uses: none until the application
    // installs the platform's (tests install a fake). Install before the first
    // use.
    static AudioInputs& standard();
    // Installs inputs the caller keeps alive; nullptr restores the default.
    static void setStandard(AudioInputs* inputs);

protected:
    AudioInputs() = default;
    AudioInputs(const AudioInputs&) = delete;
    AudioInputs& operator=(const AudioInputs&) = delete;
};
