#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The container a recording is written in.
enum class VelkAudioFileType { aiff, wave, appleM4A };

// How a recording's samples are encoded. Linear PCM settings name the bit
// depth, the sample kind and the byte order; AAC settings name the rate
// control. Fields that are not set are left to the encoder's defaults.
struct VelkRecordingSettings
{
    enum class BitRateStrategy { constant, variable };

    // AudioFormatCode::linearPCM or AudioFormatCode::mpeg4AAC.
    quint32 formatID = 0;

    std::optional<quint32> linearPCMBitDepth;
    std::optional<bool> linearPCMIsFloat;
    std::optional<bool> linearPCMIsBigEndian;

    std::optional<BitRateStrategy> bitRateStrategy;
    // bit/s, with the constant strategy.
    std::optional<qint64> bitRate;
    // A quality level from 0 to 127, with the variable strategy.
    std::optional<int> audioQuality;

    bool operator==(const VelkRecordingSettings&) const = default;
};
