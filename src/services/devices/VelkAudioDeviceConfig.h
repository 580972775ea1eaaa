#pragma once

#include "services/media/VelkMediaFormat.h"

#include <QJsonValue>
#include <QString>

// The settings of one recording: which input to record from, in which of its
// formats, and how the file is written.
struct VelkAudioDeviceConfig
{
    // The name of the input device, as the device list shows it.
    QString selectedDeviceName;
    // A position in the device's sorted format list (see VelkAudioRecorder).
    qint64 formatIndex = 0;
    // The container and bit-rate choice; the recording takes its sample rate
    // and channels from the device, so the format's encoder, rate and layout
    // play no part.
    VelkMediaFormat outputFormat = defaultOutputFormat();

    // m4a with AAC at the source's rate, constant 320 kbit/s.
    static VelkMediaFormat defaultOutputFormat();

    // {"inputDeviceName": ..., "audioFmt": ..., "recorderParam": {...}}; all
    // three keys are required when reading, others are ignored.
    QJsonValue toJson() const;
    static VelkAudioDeviceConfig fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkAudioDeviceConfig";

    bool operator==(const VelkAudioDeviceConfig&) const = default;
};
