#include "cutter/model/SilenceConfig.h"

#include "core/JsonCoding.h"

#include <QJsonObject>

const QString SilenceConfig::storageKey = QStringLiteral("silence_config");

namespace {
const QString thresholdKey = QStringLiteral("threshold");
const QString minSilenceDurationKey = QStringLiteral("minSilenceDuration");
} // namespace

QJsonValue SilenceConfig::toJson() const
{
    // A value that is not finite stays as it is, so that storing it fails
    // (VelkPersistence refuses it) instead of storing something else.
    return QJsonObject{{thresholdKey, threshold}, {minSilenceDurationKey, minSilenceDuration}};
}

SilenceConfig SilenceConfig::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    return SilenceConfig{Json::requireDouble(object, thresholdKey), Json::requireDouble(object, minSilenceDurationKey)};
}
