/*
 * Lists the audio inputs Qt Multimedia reports, translates each into the application's own device
 * description, and opens captures on them. Qt is asked afresh at each call and no list is kept, so
 * an id given to open is looked up among the devices present at that moment. The QMediaDevices
 * object is held for its change signal, which is passed on to whichever handler is set when it
 * arrives.
 */
#include "platform/audio/QtAudioInputs.h"

#include "platform/audio/AudioInputFormatList.h"
#include "platform/audio/QtAudioInputStream.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace {

// A format without a counterpart gives nothing, so that the caller decides: describe leaves it out
// of the supported types but falls back to int16 for the preferred one.
std::optional<AudioInputFormat::SampleType> sampleType(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return AudioInputFormat::SampleType::uint8;
    case QAudioFormat::Int16:
        return AudioInputFormat::SampleType::int16;
    case QAudioFormat::Int32:
        return AudioInputFormat::SampleType::int32;
    case QAudioFormat::Float:
        return AudioInputFormat::SampleType::float32;
    default:
        return std::nullopt;
    }
}

AudioInputDevice describe(const QAudioDevice& device)
{
    const QAudioFormat preferred = device.preferredFormat();
    AudioInputCapabilities capabilities;
    capabilities.minimumSampleRate = device.minimumSampleRate();
    capabilities.maximumSampleRate = device.maximumSampleRate();
    capabilities.minimumChannelCount = device.minimumChannelCount();
    capabilities.maximumChannelCount = device.maximumChannelCount();
    for (const QAudioFormat::SampleFormat format : device.supportedSampleFormats()) {
        if (const auto type = sampleType(format))
            capabilities.sampleTypes.append(*type);
    }
    // The preferred format has to name some sample type: a device that prefers 48000 Hz, 2
    // channels and a type without a counterpart is described as 48000, 2, int16.
    capabilities.preferred = {preferred.sampleRate(), preferred.channelCount(),
                              sampleType(preferred.sampleFormat()).value_or(AudioInputFormat::SampleType::int16)};

    AudioInputDevice described;
    described.id = device.id();
    described.localizedName = device.description();
    described.modelID = QString::fromUtf8(device.id());
    described.formats = audioInputFormats(capabilities);
    described.activeFormat = capabilities.preferred;
    return described;
}

} // namespace

QtAudioInputs::QtAudioInputs()
    : mediaDevices_(std::make_unique<QMediaDevices>())
{
    // The sender is also the connection's context and belongs to this object, so the connection
    // ends with it and the captured this does not outlive its object.
    QObject::connect(mediaDevices_.get(), &QMediaDevices::audioInputsChanged, mediaDevices_.get(), [this] {
        // Copied: the handler may replace itself.
        if (const std::function<void()> changed = changed_)
            changed();
    });
}

QtAudioInputs::~QtAudioInputs() = default;

QList<AudioInputDevice> QtAudioInputs::devices() const
{
    QList<AudioInputDevice> devices;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        devices.append(describe(device));
    return devices;
}

std::optional<AudioInputDevice> QtAudioInputs::defaultDevice() const
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return std::nullopt;
    return describe(device);
}

void QtAudioInputs::setDevicesChangedHandler(std::function<void()> handler)
{
    changed_ = std::move(handler);
}

std::unique_ptr<AudioInputStream> QtAudioInputs::open(const QByteArray& deviceId, const AudioInputFormat& format,
                                                      DataHandler onData, FailureHandler onFailure, QString* error)
{
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (device.id() != deviceId)
            continue;
        // Moving the handlers out inside a loop is sound because each path from here returns, so
        // no second device can find them empty.
        auto stream = std::make_unique<QtAudioInputStream>(device, format, std::move(onData), std::move(onFailure));
        if (!stream->start(error))
            return nullptr;
        return stream;
    }
    if (error)
        *error = QStringLiteral("The audio input device is no longer connected");
    return nullptr;
}
