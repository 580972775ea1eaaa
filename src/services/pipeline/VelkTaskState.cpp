#include "services/pipeline/VelkTaskState.h"

#include "services/media/RawValueEnum.h"

QString VelkTaskState::rawValue() const
{
    switch (value_) {
    case ready: return QStringLiteral("ready");
    case waiting: return QStringLiteral("waiting");
    case processing: return QStringLiteral("processing");
    case complete: return QStringLiteral("complete");
    }
    return QStringLiteral("ready");
}

std::optional<VelkTaskState> VelkTaskState::fromRawValue(const QString& rawValue)
{
    return RawValueEnum::find<VelkTaskState>(rawValue);
}

const QList<VelkTaskState>& VelkTaskState::allCases()
{
    static const QList<VelkTaskState> cases{ready, waiting, processing, complete};
    return cases;
}

QJsonValue VelkTaskState::toJson() const
{
    return rawValue();
}

VelkTaskState VelkTaskState::fromJson(const QJsonValue& json)
{
    return RawValueEnum::decode<VelkTaskState>(json);
}
