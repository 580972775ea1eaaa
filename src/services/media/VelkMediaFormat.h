#pragma once

#include "services/media/AudioQuality.h"
#include "services/media/VelkBitrateMode.h"
#include "services/media/VelkChannelLayout.h"
#include "services/media/VelkCodecID.h"
#include "services/media/VelkFormatID.h"

#include <QJsonValue>
#include <QString>

// How a file is written again. The model checks nothing: any combination may
// be held, also one the rule tables do not offer; keeping a format consistent
// is the editor's work. Writing a field changes no other one, except
// setQuality(), which picks the encoder's bitrate for a level.
struct VelkMediaFormat
{
    VelkFormatID formatID = VelkFormatID::mp3;
    VelkCodecID codecID = VelkCodecID::libmp3lame;
    qint64 sampleRate = 0;                                   // Hz; 0 keeps the source's rate
    VelkChannelLayout channelLayout = VelkChannelLayout::auto_; // auto_ keeps the source's layout
    VelkBitrateMode mode = VelkBitrateMode::CBR;
    qint64 bitrate = 320000;                                 // bit/s

    // Always answers high: the level is not stored, only the bitrate it set.
    AudioQuality quality() const;
    // Sets the bitrate to the encoder's default for the level; nothing else.
    void setQuality(AudioQuality quality);

    // The consistent format of a container, as a pick of the container
    // makes it: its first encoder (aac_at when it lists none) with that
    // encoder's first rate, layout, mode and bitrate (0, automatic, constant
    // and 0 where the encoder lists none).
    static VelkMediaFormat firstChoicesFor(VelkFormatID container);

    // "MP3 Audio, MPEG audio layer 3 (lame), 0 Hz, Auto, Constant bit rate".
    QString description() const;

    QJsonValue toJson() const;
    // Fills in a stored bitrate or sample rate of 0 from the encoder's lists;
    // everything else is kept as stored.
    static VelkMediaFormat fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkMediaFormat";
};

bool operator==(const VelkMediaFormat& lhs, const VelkMediaFormat& rhs);
size_t qHash(const VelkMediaFormat& format, size_t seed = 0);
