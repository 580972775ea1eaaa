#pragma once

#include "platform/AudioInputs.h"

#include <memory>

class QMediaDevices;

// The machine's audio inputs as Qt Multimedia sees them: each device is named
// by its description, its model is its platform id, and a change of the input
// list is reported as Qt reports it. The application installs one as the
// standard inputs when it starts, on the main thread.
class QtAudioInputs final : public AudioInputs
{
public:
    QtAudioInputs();
    ~QtAudioInputs() override;

    QList<AudioInputDevice> devices() const override;
    std::optional<AudioInputDevice> defaultDevice() const override;
    void setDevicesChangedHandler(std::function<void()> handler) override;
    std::unique_ptr<AudioInputStream> open(const QByteArray& deviceId, const AudioInputFormat& format,
                                           DataHandler onData, FailureHandler onFailure,
                                           QString* error = nullptr) override;

private:
    std::unique_ptr<QMediaDevices> mediaDevices_;
    std::function<void()> changed_;
};
