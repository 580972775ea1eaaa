#pragma once

#include "platform/AudioInputs.h"

#include <QList>
#include <QStringList>

// Audio inputs for tests: the devices and the default are what the test sets;
// a capture delivers only what the test feeds it, and every call is logged.
class FakeAudioInputs final : public AudioInputs
{
public:
    FakeAudioInputs();
    ~FakeAudioInputs() override;

    QList<AudioInputDevice> devices() const override { return deviceList; }
    std::optional<AudioInputDevice> defaultDevice() const override { return platformDefault; }
    void setDevicesChangedHandler(std::function<void()> handler) override { changed_ = std::move(handler); }
    std::unique_ptr<AudioInputStream> open(const QByteArray& deviceId, const AudioInputFormat& format,
                                           DataHandler onData, FailureHandler onFailure,
                                           QString* error = nullptr) override;

    // The script.
    QList<AudioInputDevice> deviceList;
    std::optional<AudioInputDevice> platformDefault;
    // Makes open() fail with this reason; empty lets it succeed.
    QString openError;

    // Tells the manager that the list may have changed, as the platform does.
    void announceChange();
    bool hasChangeHandler() const { return static_cast<bool>(changed_); }

    // Hands samples to the capture opened last, if it still runs.
    void feed(const QByteArray& pcm);
    // Stops the capture opened last on its own, with a reason.
    void fail(const QString& reason);
    // Whether the capture opened last still runs.
    bool isCapturing() const;
    // The format of the capture opened last.
    AudioInputFormat capturedFormat() const;

    // "open <device id> <rate>/<channels>/<bits>" per capture.
    QStringList calls;

private:
    class Stream;

    std::function<void()> changed_;
    Stream* current_ = nullptr;
};

// A device with the given formats; the first is its active format.
AudioInputDevice fakeInputDevice(const QByteArray& id, const QString& name, const QList<AudioInputFormat>& formats,
                                 const QString& modelID = QStringLiteral("Fake Model"));
