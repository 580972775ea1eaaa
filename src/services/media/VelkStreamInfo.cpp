/*
 * Answers questions about one stream from its stored fields, and compares, hashes and stores it.
 * frameRate() alone decides whether a rate is known and frameRateString() builds its text on that,
 * so the two agree. The comparison, the hash, toJson() and fromJson() walk the same fifteen
 * fields, so a new field has to be added to all four.
 */
#include "services/media/VelkStreamInfo.h"

#include "core/JsonCoding.h"
#include "core/NumberFormat.h"

#include <QJsonObject>

#include <array>

bool VelkStreamInfo::isLossless() const
{
    static const std::array<QLatin1String, 4> losslessMarks{
        QLatin1String("pcm"), QLatin1String("flac"), QLatin1String("alac"), QLatin1String("ape")};
    // A mark may stand anywhere in the name, so "pcm_s16le" is found through "pcm"; lower case
    // makes "FLAC" count as well. An empty name holds no mark and answers false.
    const QString name = codecName.toLower();
    for (const QLatin1String& mark : losslessMarks) {
        if (name.contains(mark))
            return true;
    }
    return false;
}

QString VelkStreamInfo::channelDescription() const
{
    if (!channelLayout.isEmpty())
        return channelLayout;
    // With neither a layout nor a count, this gives "0ch".
    return NumberFormat::integer(channels) + QStringLiteral("ch");
}

std::optional<double> VelkStreamInfo::frameRate() const
{
    // A zero denominator would make the division meaningless, and a zero numerator, which is also
    // the default, counts as unknown rather than as 0 fps.
    if (frameRateNum == 0 || frameRateDen == 0)
        return std::nullopt;
    // Both parts are converted first, as dividing the integers 30000 and 1001 would give 29
    // instead of about 29.97.
    return static_cast<double>(frameRateNum) / static_cast<double>(frameRateDen);
}

QString VelkStreamInfo::frameRateString() const
{
    const std::optional<double> rate = frameRate();
    if (!rate)
        return QStringLiteral("Unknown");
    return NumberFormat::fixed(*rate, 3) + QStringLiteral(" fps");
}

bool operator==(const VelkStreamInfo& lhs, const VelkStreamInfo& rhs)
{
    // The durations are compared exactly, so a stream whose duration is NaN does not equal even
    // itself.
    return lhs.index == rhs.index && lhs.type == rhs.type && lhs.codecName == rhs.codecName
        && lhs.codecLongName == rhs.codecLongName && lhs.duration == rhs.duration
        && lhs.sampleRate == rhs.sampleRate && lhs.channels == rhs.channels
        && lhs.channelLayout == rhs.channelLayout && lhs.bitRate == rhs.bitRate && lhs.width == rhs.width
        && lhs.height == rhs.height && lhs.codedWidth == rhs.codedWidth && lhs.codedHeight == rhs.codedHeight
        && lhs.frameRateDen == rhs.frameRateDen && lhs.frameRateNum == rhs.frameRateNum;
}

size_t qHash(const VelkStreamInfo& stream, size_t seed)
{
    seed = qHashMulti(seed, stream.index, stream.type, stream.codecName, stream.codecLongName, stream.duration,
                      stream.sampleRate, stream.channels, stream.channelLayout);
    // The hash of the first eight fields is the seed for the other seven, so the result depends on
    // all fifteen.
    return qHashMulti(seed, stream.bitRate, stream.width, stream.height, stream.codedWidth, stream.codedHeight,
                      stream.frameRateDen, stream.frameRateNum);
}

QJsonValue VelkStreamInfo::toJson() const
{
    // The duration is the one floating-point field and goes through finiteNumber(), as JSON has no
    // form for NaN or infinity.
    return QJsonObject{
        {QStringLiteral("index"), index},
        {QStringLiteral("type"), type.toJson()},
        {QStringLiteral("codecName"), codecName},
        {QStringLiteral("codecLongName"), codecLongName},
        {QStringLiteral("duration"), Json::finiteNumber(duration)},
        {QStringLiteral("sampleRate"), sampleRate},
        {QStringLiteral("channels"), channels},
        {QStringLiteral("channelLayout"), channelLayout},
        {QStringLiteral("bitRate"), bitRate},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("codedWidth"), codedWidth},
        {QStringLiteral("codedHeight"), codedHeight},
        {QStringLiteral("frameRateDen"), frameRateDen},
        {QStringLiteral("frameRateNum"), frameRateNum},
    };
}

VelkStreamInfo VelkStreamInfo::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    VelkStreamInfo stream;
    // The keys are those toJson() writes, and no default is filled in here for one that is absent.
    stream.index = Json::requireInt64(object, QStringLiteral("index"));
    stream.type = VelkStreamType::fromJson(Json::require(object, QStringLiteral("type")), QStringLiteral("type"));
    stream.codecName = Json::requireString(object, QStringLiteral("codecName"));
    stream.codecLongName = Json::requireString(object, QStringLiteral("codecLongName"));
    stream.duration = Json::requireDouble(object, QStringLiteral("duration"));
    stream.sampleRate = Json::requireInt64(object, QStringLiteral("sampleRate"));
    stream.channels = Json::requireInt64(object, QStringLiteral("channels"));
    stream.channelLayout = Json::requireString(object, QStringLiteral("channelLayout"));
    stream.bitRate = Json::requireInt64(object, QStringLiteral("bitRate"));
    stream.width = Json::requireInt64(object, QStringLiteral("width"));
    stream.height = Json::requireInt64(object, QStringLiteral("height"));
    stream.codedWidth = Json::requireInt64(object, QStringLiteral("codedWidth"));
    stream.codedHeight = Json::requireInt64(object, QStringLiteral("codedHeight"));
    stream.frameRateDen = Json::requireInt64(object, QStringLiteral("frameRateDen"));
    stream.frameRateNum = Json::requireInt64(object, QStringLiteral("frameRateNum"));
    return stream;
}
