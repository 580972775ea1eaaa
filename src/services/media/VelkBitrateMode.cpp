#include "services/media/VelkBitrateMode.h"

#include "services/media/RawValueEnum.h"

QString VelkBitrateMode::rawValue() const
{
    switch (value_) {
    case CBR: return QStringLiteral("Constant bit rate");
    case VBR: return QStringLiteral("Variable bit rate");
    }
    return QStringLiteral("Constant bit rate");
}

std::optional<VelkBitrateMode> VelkBitrateMode::fromRawValue(const QString& rawValue)
{
    return RawValueEnum::find<VelkBitrateMode>(rawValue);
}

const QList<VelkBitrateMode>& VelkBitrateMode::allCases()
{
    static const QList<VelkBitrateMode> cases{CBR, VBR};
    return cases;
}

QJsonValue VelkBitrateMode::toJson() const
{
    return rawValue();
}

VelkBitrateMode VelkBitrateMode::fromJson(const QJsonValue& json)
{
    return RawValueEnum::decode<VelkBitrateMode>(json);
}
