/*
 * Builds loudness targets, two of them fixed presets, and carries them to and from a JSON object
 * that uses the same four keys both ways.
 */
#include "services/tools/VelkLoudnessSettings.h"

#include "core/JsonCoding.h"

#include <QJsonObject>

VelkLoudnessSettings::VelkLoudnessSettings(float threshold, float integrated, float range, float peak)
    : integrated(integrated)
    , range(range)
    , peak(peak)
    , threshold(threshold)
{
}

VelkLoudnessSettings VelkLoudnessSettings::podcast()
{
    // The constructor takes the threshold first, although the struct declares it last: this is
    // threshold 0, integrated -16, range 7, peak -2. All four are floats, so swapped arguments
    // would still compile.
    return VelkLoudnessSettings(0.0f, -16.0f, 7.0f, -2.0f);
}

VelkLoudnessSettings VelkLoudnessSettings::video()
{
    return VelkLoudnessSettings(0.0f, -14.0f, 7.0f, -2.0f);
}

QJsonValue VelkLoudnessSettings::toJson() const
{
    return QJsonObject{
        {QStringLiteral("integrated"), Json::finiteNumber(integrated)},
        {QStringLiteral("range"), Json::finiteNumber(range)},
        {QStringLiteral("peak"), Json::finiteNumber(peak)},
        {QStringLiteral("threshold"), Json::finiteNumber(threshold)},
    };
}

VelkLoudnessSettings VelkLoudnessSettings::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    const auto number = [&object](const char* key) {
        return float(Json::requireDouble(object, QLatin1String(key)));
    };
    // Read in field order, so the first missing field is the one reported.
    const float integrated = number("integrated");
    const float range = number("range");
    const float peak = number("peak");
    const float threshold = number("threshold");
    // Back to the constructor's order, which differs from the reading order above.
    return VelkLoudnessSettings(threshold, integrated, range, peak);
}

size_t qHash(const VelkLoudnessSettings& settings, size_t seed)
{
    // Covers the same four fields that the defaulted operator== compares, so equal settings hash
    // alike.
    return qHashMulti(seed, settings.integrated, settings.range, settings.peak, settings.threshold);
}
