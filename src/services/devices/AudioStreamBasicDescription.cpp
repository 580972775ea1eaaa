/*
 * Builds, stores, prints and compares the layout record of an audio stream. linearPCM() makes a
 * description from a device's format; a CodableRep made from a description is written by toJson(),
 * read back by fromJson() and turned into a description again by value(). The format code is a
 * number in the description and a four-character text in the stored form, so formatString() and
 * formatID() have to undo each other for ASCII codes. A stored number that does not fit its field
 * is refused by throwing.
 */
#include "services/devices/AudioStreamBasicDescription.h"

#include "core/JsonCoding.h"
#include "core/NumberFormat.h"

#include <QHashFunctions>
#include <QJsonObject>

#include <limits>

namespace {

// toJson() and fromJson() share these keys, and reading requires each of them, so renaming one
// makes data stored earlier unreadable.
const QString sampleRateKey = QStringLiteral("sampleRate");
const QString formatIDKey = QStringLiteral("formatID");
const QString formatFlagsKey = QStringLiteral("formatFlags");
const QString bytesPerPacketKey = QStringLiteral("bytesPerPacket");
const QString framesPerPacketKey = QStringLiteral("framesPerPacket");
const QString bytesPerFrameKey = QStringLiteral("bytesPerFrame");
const QString channelsPerFrameKey = QStringLiteral("channelsPerFrame");
const QString bitsPerChannelKey = QStringLiteral("bitsPerChannel");

// Reads the number as 64 bits first, so that one out of range is seen before it is narrowed:
// 4294967296 would otherwise turn into 0, and -1 into 4294967295.
quint32 requireUInt32(const QJsonObject& object, const QString& key)
{
    const qint64 value = Json::requireInt64(object, key);
    if (value < 0 || value > std::numeric_limits<quint32>::max())
        throw JsonDecodingError::dataCorrupted(key, QStringLiteral("Number ") + NumberFormat::integer(value)
                                                        + QStringLiteral(" does not fit in UInt32."));
    return quint32(value);
}

} // namespace

// The code is stored as text, so one with a byte outside ASCII becomes "UNKN" here and does not
// come back as the original number.
AudioStreamBasicDescription::CodableRep::CodableRep(const AudioStreamBasicDescription& description)
    : sampleRate(description.mSampleRate)
    , formatID(description.formatString())
    , formatFlags(description.mFormatFlags)
    , bytesPerPacket(description.mBytesPerPacket)
    , framesPerPacket(description.mFramesPerPacket)
    , bytesPerFrame(description.mBytesPerFrame)
    , channelsPerFrame(description.mChannelsPerFrame)
    , bitsPerChannel(description.mBitsPerChannel)
{
}

AudioStreamBasicDescription AudioStreamBasicDescription::CodableRep::value() const
{
    AudioStreamBasicDescription description;
    description.mSampleRate = sampleRate;
    // A text that is not four characters long gives code 0 instead of an error: "aac" without its
    // trailing space is read as 0.
    description.mFormatID = AudioStreamBasicDescription::formatID(formatID);
    description.mFormatFlags = formatFlags;
    description.mBytesPerPacket = bytesPerPacket;
    description.mFramesPerPacket = framesPerPacket;
    description.mBytesPerFrame = bytesPerFrame;
    description.mChannelsPerFrame = channelsPerFrame;
    description.mBitsPerChannel = bitsPerChannel;
    description.mReserved = 0;
    return description;
}

QJsonValue AudioStreamBasicDescription::CodableRep::toJson() const
{
    QJsonObject object;
    // JSON can express neither NaN nor infinity, so the rate does not go in directly.
    object.insert(sampleRateKey, Json::finiteNumber(sampleRate));
    object.insert(formatIDKey, formatID);
    // Widened to qint64, which holds the full range of a quint32; an int would turn values from
    // 2147483648 up negative.
    object.insert(formatFlagsKey, qint64(formatFlags));
    object.insert(bytesPerPacketKey, qint64(bytesPerPacket));
    object.insert(framesPerPacketKey, qint64(framesPerPacket));
    object.insert(bytesPerFrameKey, qint64(bytesPerFrame));
    object.insert(channelsPerFrameKey, qint64(channelsPerFrame));
    object.insert(bitsPerChannelKey, qint64(bitsPerChannel));
    return object;
}

AudioStreamBasicDescription::CodableRep AudioStreamBasicDescription::CodableRep::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    CodableRep rep;
    rep.sampleRate = Json::requireDouble(object, sampleRateKey);
    rep.formatID = Json::requireString(object, formatIDKey);
    rep.formatFlags = requireUInt32(object, formatFlagsKey);
    rep.bytesPerPacket = requireUInt32(object, bytesPerPacketKey);
    rep.framesPerPacket = requireUInt32(object, framesPerPacketKey);
    rep.bytesPerFrame = requireUInt32(object, bytesPerFrameKey);
    rep.channelsPerFrame = requireUInt32(object, channelsPerFrameKey);
    rep.bitsPerChannel = requireUInt32(object, bitsPerChannelKey);
    return rep;
}

AudioStreamBasicDescription AudioStreamBasicDescription::linearPCM(const AudioInputFormat& format)
{
    using Type = AudioInputFormat::SampleType;
    // Unsigned 8-bit samples get neither the float nor the signed flag; that absence is what marks
    // them. On a little-endian machine float32 gives 8 | 1 = 9 and int16 gives 8 | 4 = 12.
    quint32 flags = AudioFormatFlag::isPacked;
    if (format.sampleType == Type::float32)
        flags |= AudioFormatFlag::isFloat;
    else if (format.sampleType != Type::uint8)
        flags |= AudioFormatFlag::isSignedInteger;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    flags |= AudioFormatFlag::isBigEndian;
#endif

    AudioStreamBasicDescription description;
    description.mSampleRate = format.sampleRate;
    description.mFormatID = AudioFormatCode::linearPCM;
    description.mFormatFlags = flags;
    // With one frame in each packet, the packet and frame sizes have to be equal; interleaved
    // 16-bit stereo takes 4 bytes for both.
    description.mBytesPerPacket = quint32(format.bytesPerFrame());
    description.mFramesPerPacket = 1;
    description.mBytesPerFrame = quint32(format.bytesPerFrame());
    description.mChannelsPerFrame = quint32(format.channelCount);
    description.mBitsPerChannel = quint32(format.bitsPerSample());
    return description;
}

QString AudioStreamBasicDescription::formatString() const
{
    QString text;
    // Takes the highest byte first, so 0x6C70636D yields 6C, 70, 63, 6D, which reads "lpcm".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const quint32 byte = (mFormatID >> shift) & 0xFF;
        // One such byte gives up the whole text. Code 0 passes and yields four NUL characters,
        // which formatID() turns back into 0.
        if (byte >= 128)
            return QStringLiteral("UNKN");
        text += QChar(char16_t(byte));
    }
    return text;
}

QString AudioStreamBasicDescription::description() const
{
    return QStringLiteral("Sample rate ") + NumberFormat::shortestDecimal(mSampleRate / 1000.0)
        + QStringLiteral(" kHz, ") + NumberFormat::integer(mChannelsPerFrame) + QStringLiteral(" ch, ")
        + NumberFormat::integer(mBitsPerChannel) + QStringLiteral(" bit");
}

quint32 AudioStreamBasicDescription::formatID(const QString& text)
{
    // Four UTF-16 units never encode to fewer than four UTF-8 bytes, so the loop below stays
    // within the array.
    if (text.size() != 4)
        return 0;
    const QByteArray bytes = text.toUtf8();
    quint32 code = 0;
    // "lpcm" grows as 0x6C, 0x6C70, 0x6C7063, 0x6C70636D. The cast to quint8 keeps a negative char
    // from setting the higher bits.
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | quint8(bytes[i]);
    return code;
}

bool operator==(const AudioStreamBasicDescription& lhs, const AudioStreamBasicDescription& rhs)
{
    // A description whose sample rate is NaN is not equal even to itself.
    return lhs.mSampleRate == rhs.mSampleRate && lhs.mFormatID == rhs.mFormatID
        && lhs.mFormatFlags == rhs.mFormatFlags && lhs.mBytesPerPacket == rhs.mBytesPerPacket
        && lhs.mFramesPerPacket == rhs.mFramesPerPacket && lhs.mBytesPerFrame == rhs.mBytesPerFrame
        && lhs.mChannelsPerFrame == rhs.mChannelsPerFrame && lhs.mBitsPerChannel == rhs.mBitsPerChannel;
}

size_t qHash(const AudioStreamBasicDescription& description, size_t seed)
{
    // Adding +0 turns -0 into +0, which compare equal and must hash alike.
    const double sampleRate = description.mSampleRate + 0.0;
    // A field hashed here must also be compared in operator==, or equal descriptions could hash
    // differently.
    return qHashMulti(seed, sampleRate, description.mFormatID, description.mFormatFlags, description.mBytesPerPacket,
                      description.mFramesPerPacket, description.mBytesPerFrame, description.mChannelsPerFrame,
                      description.mBitsPerChannel);
}
