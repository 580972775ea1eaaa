#include "platform/AudioInputs.h"

#include "platform/StandardInstance.h"

namespace {

// A machine without audio inputs: what the program has until the platform's
// inputs are installed, so that nothing records by accident from a device the
// program was not built to reach.
class NoAudioInputs final : public AudioInputs
{
public:
    QList<AudioInputDevice> devices() const override { return {}; }
    std::optional<AudioInputDevice> defaultDevice() const override { return std::nullopt; }
    void setDevicesChangedHandler(std::function<void()>) override {}
    std::unique_ptr<AudioInputStream> open(const QByteArray&, const AudioInputFormat&, DataHandler, FailureHandler,
                                           QString* error) override
    {
        if (error)
            *error = QStringLiteral("No audio input device is available");
        return nullptr;
    }
};

StandardInstance<AudioInputs, NoAudioInputs> standardInputs;

} // namespace

AudioInputs& AudioInputs::standard()
{
    return standardInputs.get();
}

void AudioInputs::setStandard(AudioInputs* inputs)
{
    standardInputs.install(inputs);
}
