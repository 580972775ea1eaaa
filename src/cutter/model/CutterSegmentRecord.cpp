/*
 * Converts a segment's values to and from JSON. Both directions share the key constants below, so
 * renaming one keeps them in step with each other but no longer matches project files already
 * written. Exceptions from the reading helpers pass through fromJson(), so the caller gets a
 * complete record or none.
 */
#include "cutter/model/CutterSegmentRecord.h"

#include "core/JsonCoding.h"
#include "core/PlatformError.h"
#include "core/UuidText.h"

#include <QJsonObject>

#include <cmath>

namespace {

const QString segmentIdKey = QStringLiteral("id");
const QString labelKey = QStringLiteral("label");
const QString startTimeKey = QStringLiteral("startTime");
const QString endTimeKey = QStringLiteral("endTime");
const QString volumeKey = QStringLiteral("volume");
const QString fadeInKey = QStringLiteral("fadeIn");
const QString fadeInDurationKey = QStringLiteral("fadeInDuration");
const QString fadeOutKey = QStringLiteral("fadeOut");
const QString fadeOutDurationKey = QStringLiteral("fadeOutDuration");

// An optional member: absent or null gives the fallback, any other kind of
// value than the wanted one fails.
double optionalDouble(const QJsonObject& object, const QString& key, double fallback)
{
    // A missing key reads as undefined, which differs from a stored null, hence the two tests. A
    // stored 0 is neither, so a silent volume is kept.
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull() ? fallback : Json::asDouble(value, key);
}

bool optionalBool(const QJsonObject& object, const QString& key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull() ? fallback : Json::asBool(value, key);
}

} // namespace

CutterSegmentRecord CutterSegmentRecord::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    CutterSegmentRecord record;
    record.id = UuidText::fromText(Json::requireString(object, segmentIdKey), segmentIdKey);
    record.label = Json::requireString(object, labelKey);
    record.startTime = Json::requireDouble(object, startTimeKey);
    // The times are not compared: start 8 and end 5 load as they are.
    record.endTime = Json::requireDouble(object, endTimeKey);
    // The fallbacks repeat the struct's initial values; change both together.
    record.volume = optionalDouble(object, volumeKey, 1.0);
    record.fadeIn = optionalBool(object, fadeInKey, false);
    record.fadeInDuration = optionalDouble(object, fadeInDurationKey, defaultFadeDuration);
    record.fadeOut = optionalBool(object, fadeOutKey, false);
    record.fadeOutDuration = optionalDouble(object, fadeOutDurationKey, defaultFadeDuration);
    return record;
}

QJsonValue CutterSegmentRecord::toJson() const
{
    const auto number = [this](double value, const char* what) {
        // Qt writes a NaN or infinite number as null, and optionalDouble() would read a null
        // volume back as 1.
        if (!std::isfinite(value)) {
            // One arg() call replaces both places in a single pass, so a label containing "%2"
            // stays intact.
            throw PlatformError(
                QStringLiteral("The segment \u201C%1\u201D cannot be saved: its %2 is not a finite number.")
                    .arg(label, QLatin1String(what)));
        }
        return QJsonValue(value);
    };
    // Defaults are written out too, so a saved segment keeps its sound if they change.
    return QJsonObject{
        {segmentIdKey, UuidText::toText(id)},
        {labelKey, label},
        {startTimeKey, number(startTime, "start time")},
        {endTimeKey, number(endTime, "end time")},
        {volumeKey, number(volume, "volume")},
        {fadeInKey, fadeIn},
        {fadeInDurationKey, number(fadeInDuration, "fade-in length")},
        {fadeOutKey, fadeOut},
        {fadeOutDurationKey, number(fadeOutDuration, "fade-out length")},
    };
}
