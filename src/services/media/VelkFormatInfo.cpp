/*
 * Words, compares, hashes and stores the description of a media container. The texts for duration
 * and size are left to VelkMediaInfo, toJson() and fromJson() mirror each other member by member,
 * and equality and hashing take in the same five members. A member added to one side of such a
 * pair has to be added to the other.
 */
#include "services/media/VelkFormatInfo.h"

#include "core/JsonCoding.h"
#include "services/media/VelkMediaInfo.h"

#include <QHashFunctions>
#include <QJsonObject>

QString VelkFormatInfo::formattedDuration() const
{
    return VelkMediaInfo::formatDuration(duration);
}

QString VelkFormatInfo::formattedSize() const
{
    return VelkMediaInfo::formatFileSize(size);
}

bool operator==(const VelkFormatInfo& lhs, const VelkFormatInfo& rhs)
{
    // Durations are compared exactly, with no tolerance, so two that differ in the last digit are
    // unequal.
    return lhs.formatName == rhs.formatName && lhs.formatLongName == rhs.formatLongName
        && lhs.duration == rhs.duration && lhs.size == rhs.size && lhs.tags == rhs.tags;
}

size_t qHash(const VelkFormatInfo& format, size_t seed)
{
    seed = qHashMulti(seed, format.formatName, format.formatLongName, format.duration, format.size);
    // The seed passes from tag to tag, so the result depends on their order: equal tags must
    // iterate alike to hash alike.
    for (auto it = format.tags.constBegin(); it != format.tags.constEnd(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

QJsonValue VelkFormatInfo::toJson() const
{
    QJsonObject tagObject;
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it)
        tagObject.insert(it.key(), it.value());
    // JSON has no NaN or infinity, so the duration goes through Json::finiteNumber(). The tags are
    // written even when empty, because fromJson() asks for them.
    return QJsonObject{
        {QStringLiteral("formatName"), formatName},
        {QStringLiteral("formatLongName"), formatLongName},
        {QStringLiteral("duration"), Json::finiteNumber(duration)},
        {QStringLiteral("size"), size},
        {QStringLiteral("tags"), tagObject},
    };
}

VelkFormatInfo VelkFormatInfo::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    VelkFormatInfo format;
    format.formatName = Json::requireString(object, QStringLiteral("formatName"));
    format.formatLongName = Json::requireString(object, QStringLiteral("formatLongName"));
    format.duration = Json::requireDouble(object, QStringLiteral("duration"));
    format.size = Json::requireInt64(object, QStringLiteral("size"));
    const QJsonObject tagObject = Json::requireObject(object, QStringLiteral("tags"));
    // Handing over the tag's name lets a failed read say which tag was not text.
    for (auto it = tagObject.constBegin(); it != tagObject.constEnd(); ++it)
        format.tags.insert(it.key(), Json::asString(it.value(), it.key()));
    return format;
}
