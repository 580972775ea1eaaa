#include "services/media/VelkStreamType.h"

#include "services/media/RawValueEnum.h"

QString VelkStreamType::rawValue() const
{
    switch (value_) {
    case audio: return QStringLiteral("audio");
    case video: return QStringLiteral("video");
    case data: return QStringLiteral("data");
    case image: return QStringLiteral("image");
    case unknown: break;
    }
    return QStringLiteral("unknown");
}

std::optional<VelkStreamType> VelkStreamType::fromRawValue(const QString& rawValue)
{
    return RawValueEnum::find<VelkStreamType>(rawValue);
}

const QList<VelkStreamType>& VelkStreamType::allCases()
{
    static const QList<VelkStreamType> cases{audio, video, data, image, unknown};
    return cases;
}

QJsonValue VelkStreamType::toJson() const
{
    return rawValue();
}

VelkStreamType VelkStreamType::fromJson(const QJsonValue& json)
{
    return RawValueEnum::decode<VelkStreamType>(json);
}
