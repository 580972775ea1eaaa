/*
 * Builds, describes, compares and stores the settings a file is written again with. setQuality(),
 * firstChoicesFor() and fromJson() take values from the encoder in codecID, so that field has to
 * be set before they are filled in. The equality, the hash and both JSON methods go through the
 * same six fields, and a new field belongs in all four.
 */
#include "services/media/VelkMediaFormat.h"

#include "core/JsonCoding.h"
#include "core/NumberFormat.h"

#include <QJsonObject>

AudioQuality VelkMediaFormat::quality() const
{
    return AudioQuality::high;
}

void VelkMediaFormat::setQuality(AudioQuality quality)
{
    bitrate = codecID.bitrate(quality);
}

VelkMediaFormat VelkMediaFormat::firstChoicesFor(VelkFormatID container)
{
    VelkMediaFormat format;
    format.formatID = container;
    const QList<VelkCodecID>& codecs = container.supportedCodecs();
    // The encoder is settled before the rest, since the next four values are read from its lists.
    format.codecID = codecs.isEmpty() ? VelkCodecID(VelkCodecID::aac_at) : codecs.first();
    const VelkCodecID codec = format.codecID;
    // value(0, fallback) gives the fallback for an empty list, where first() would read out of
    // range.
    format.sampleRate = codec.supportedSampleRates().value(0, 0);
    format.channelLayout = codec.supportedChannelLayouts().value(0, VelkChannelLayout::auto_);
    format.mode = codec.supportedModes().value(0, VelkBitrateMode::CBR);
    format.bitrate = codec.supportedBitrates().value(0, 0);
    return format;
}

QString VelkMediaFormat::description() const
{
    // The bitrate is left out, so two formats that differ only there read the same.
    return formatID.description() + QStringLiteral(", ") + codecID.description() + QStringLiteral(", ")
        + NumberFormat::integer(sampleRate) + QStringLiteral(" Hz, ") + channelLayout.rawValue()
        + QStringLiteral(", ") + mode.rawValue();
}

bool operator==(const VelkMediaFormat& lhs, const VelkMediaFormat& rhs)
{
    return lhs.formatID == rhs.formatID && lhs.codecID == rhs.codecID && lhs.sampleRate == rhs.sampleRate
        && lhs.channelLayout == rhs.channelLayout && lhs.mode == rhs.mode && lhs.bitrate == rhs.bitrate;
}

size_t qHash(const VelkMediaFormat& format, size_t seed)
{
    return qHashMulti(seed, format.formatID, format.codecID, format.sampleRate, format.channelLayout, format.mode,
                      format.bitrate);
}

QJsonValue VelkMediaFormat::toJson() const
{
    return QJsonObject{
        {QStringLiteral("formatID"), formatID.toJson()},
        {QStringLiteral("codecID"), codecID.toJson()},
        {QStringLiteral("sampleRate"), sampleRate},
        {QStringLiteral("channelLayout"), channelLayout.toJson()},
        {QStringLiteral("mode"), mode.toJson()},
        {QStringLiteral("bitrate"), bitrate},
    };
}

VelkMediaFormat VelkMediaFormat::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    auto member = [&object](const char* key) { return Json::require(object, QLatin1String(key)); };

    VelkMediaFormat format;
    format.formatID = VelkFormatID::fromJson(member("formatID"), QStringLiteral("formatID"));
    format.codecID = VelkCodecID::fromJson(member("codecID"), QStringLiteral("codecID"));
    format.sampleRate = Json::requireInt64(object, QStringLiteral("sampleRate"));
    format.channelLayout =
        VelkChannelLayout::fromJson(member("channelLayout"), QStringLiteral("channelLayout"));
    format.mode = VelkBitrateMode::fromJson(member("mode"), QStringLiteral("mode"));
    format.bitrate = Json::requireInt64(object, QStringLiteral("bitrate"));

    // A bitrate of 0 reads as the encoder's first offered one (lossless
    // encoders offer none and keep 0).
    if (format.bitrate == 0) {
        // Read after codecID above, because the list belongs to the encoder just loaded. A first
        // entry of 128000 turns a stored 0 into 128000.
        const QList<qint64>& bitrates = format.codecID.supportedBitrates();
        format.bitrate = bitrates.isEmpty() ? 0 : bitrates.first();
    }
    // A stored 0 is likewise replaced by the list's first rate, such as 44100; it stays 0 when the
    // list is empty or itself begins with 0.
    if (format.sampleRate == 0) {
        const QList<qint64>& rates = format.codecID.supportedSampleRates();
        format.sampleRate = rates.isEmpty() ? 0 : rates.first();
    }
    return format;
}
