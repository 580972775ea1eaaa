#pragma once

#include "services/media/VelkStreamType.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// One stream of a media file as ffprobe reports it.
struct VelkStreamInfo
{
    qint64 index = 0;
    VelkStreamType type = VelkStreamType::unknown;
    QString codecName;
    QString codecLongName;
    double duration = 0;      // seconds
    qint64 sampleRate = 0;    // Hz
    qint64 channels = 0;
    QString channelLayout;    // ffprobe's layout name, possibly empty
    qint64 bitRate = 0;       // bit/s
    qint64 width = 0;
    qint64 height = 0;
    qint64 codedWidth = 0;
    qint64 codedHeight = 0;
    qint64 frameRateDen = 0;
    qint64 frameRateNum = 0;

    // Whether the codec keeps every sample (PCM, FLAC, ALAC, Monkey's Audio).
    bool isLossless() const;
    // The layout name, or the channel count as "6ch" when ffprobe gave none.
    QString channelDescription() const;
    // Frames per second, when both parts of the rate are known.
    std::optional<double> frameRate() const;
    // "29.970 fps", or "Unknown".
    QString frameRateString() const;


    QJsonValue toJson() const;
    static VelkStreamInfo fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkStreamInfo";
};

bool operator==(const VelkStreamInfo& lhs, const VelkStreamInfo& rhs);
size_t qHash(const VelkStreamInfo& stream, size_t seed = 0);
