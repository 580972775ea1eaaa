#pragma once

#include "services/media/AudioQuality.h"
#include "services/media/RawValueEnum.h"
#include "services/media/VelkBitrateMode.h"
#include "services/media/VelkChannelLayout.h"

#include <QList>
#include <QString>

// An output encoder. The raw value is the stored encoder name; for aac_at and
// alac_at it is not necessarily the encoder that finally runs.
class VelkCodecID : public RawValueEnum<VelkCodecID>
{
public:
    enum Value {
        libmp3lame,
        pcm_s16be,
        pcm_s16le,
        pcm_f32le,
        pcm_s32le,
        mp2,
        aac_at,
        alac_at,
        flac,
        libopus,
        ac3,
        eac3,
        libvorbis,
    };

    constexpr VelkCodecID(Value value = libmp3lame) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static const QList<VelkCodecID>& allCases();

    // The encoder's long name.
    QString description() const;
    bool isLossless() const;
    // Sample width of the PCM encoders, 0 for all others.
    int bitDepth() const;
    bool isBigEndian() const;
    bool isFloat() const;
    // Whether variable bit rate means aiming at a target quality.
    bool targetQualityVBR() const;
    // How fast the encoder works, higher is faster; twice this figure is the
    // seconds of audio it is expected to handle per second.
    int encodingCost() const;

    // What the encoder offers, in the order the choices are shown. Every
    // sample-rate list begins with 0 (the source's rate) and every layout list
    // with auto; lossless encoders offer no bitrates and no modes.
    const QList<qint64>& supportedSampleRates() const;
    const QList<VelkChannelLayout>& supportedChannelLayouts() const;
    const QList<qint64>& supportedBitrates() const;
    const QList<VelkBitrateMode>& supportedModes() const;

    // The encoder's default bitrate for a quality level, in bit/s. Not always
    // an entry of supportedBitrates().
    qint64 bitrate(AudioQuality quality) const;

    static constexpr const char* typeName = "VelkCodecID";

private:
    Value value_;
};
