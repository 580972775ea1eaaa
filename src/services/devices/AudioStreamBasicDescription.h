#pragma once

#include "platform/AudioInputFormat.h"

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

// The codes of the two sample encodings a recording uses.
namespace AudioFormatCode {
// "lpcm"
constexpr quint32 linearPCM = 0x6C70636D;
// "aac " (with its trailing space)
constexpr quint32 mpeg4AAC = 0x61616320;
} // namespace AudioFormatCode

// The bits of mFormatFlags for linear PCM.
namespace AudioFormatFlag {
constexpr quint32 isFloat = 1u << 0;
constexpr quint32 isBigEndian = 1u << 1;
constexpr quint32 isSignedInteger = 1u << 2;
constexpr quint32 isPacked = 1u << 3;
} // namespace AudioFormatFlag

// How one stream of audio is laid out: the record a device format is
// described by and stored as.
struct AudioStreamBasicDescription
{
    double mSampleRate = 0.0;
    quint32 mFormatID = 0;
    quint32 mFormatFlags = 0;
    quint32 mBytesPerPacket = 0;
    quint32 mFramesPerPacket = 0;
    quint32 mBytesPerFrame = 0;
    quint32 mChannelsPerFrame = 0;
    quint32 mBitsPerChannel = 0;
    // Padding; takes no part in equality, hashing or the stored form.
    quint32 mReserved = 0;

    // The stored form: the fields under their own keys, the format code as its
    // four-character text.
    struct CodableRep
    {
        double sampleRate = 0.0;
        QString formatID;
        quint32 formatFlags = 0;
        quint32 bytesPerPacket = 0;
        quint32 framesPerPacket = 0;
        quint32 bytesPerFrame = 0;
        quint32 channelsPerFrame = 0;
        quint32 bitsPerChannel = 0;

        CodableRep() = default;
        explicit CodableRep(const AudioStreamBasicDescription& description);
        // The description it stands for, with mReserved 0.
        AudioStreamBasicDescription value() const;

        QJsonValue toJson() const;
        // Every key is required; a flag or count outside 32 bits is refused.
        static CodableRep fromJson(const QJsonValue& json);
        static constexpr const char* typeName = "CodableRep";

        bool operator==(const CodableRep&) const = default;
    };

    AudioStreamBasicDescription() = default;
    explicit AudioStreamBasicDescription(const CodableRep& rep) { *this = rep.value(); }

    // The description of interleaved PCM in a device's format.
    static AudioStreamBasicDescription linearPCM(const AudioInputFormat& format);

    // The format code as four ASCII characters ("lpcm", "aac "); "UNKN" when
    // one of its bytes is not ASCII.
    QString formatString() const;
    // "Sample rate 44.1 kHz, 2 ch, 16 bit".
    QString description() const;
    CodableRep codable() const { return CodableRep(*this); }

    // The code of a four-character text, first character in the highest byte;
    // 0 for a text of any other length.
    static quint32 formatID(const QString& text);
};

// The sample rate compared as a number and the seven fields from mFormatID to
// mBitsPerChannel; mReserved is left out.
bool operator==(const AudioStreamBasicDescription& lhs, const AudioStreamBasicDescription& rhs);
// Alike for equal descriptions; -0 and +0 sample rates hash alike.
size_t qHash(const AudioStreamBasicDescription& description, size_t seed = 0);
