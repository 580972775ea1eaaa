#include "cutter/model/CutterSegment.h"

#include "core/JsonCoding.h"
#include "core/MainThreadAffinity.h"
#include "core/Published.h"
#include "core/UuidText.h"

#include <QJsonObject>

#include <cmath>

namespace {

const QString idKey = QStringLiteral("id");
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
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull() ? fallback : Json::asDouble(value, key);
}

bool optionalBool(const QJsonObject& object, const QString& key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull() ? fallback : Json::asBool(value, key);
}

} // namespace

std::shared_ptr<CutterSegment> CutterSegment::create(const QString& label, double startTime, double endTime)
{
    return std::shared_ptr<CutterSegment>(new CutterSegment(QUuid::createUuid(), label, startTime, endTime));
}

CutterSegment::CutterSegment(const QUuid& id, const QString& label, double startTime, double endTime)
    : id_(id)
    , label_(label)
    , startTime_(startTime)
    , endTime_(endTime)
{
    adoptIntoMainThread(this);
}

CutterSegment::~CutterSegment() = default;

std::shared_ptr<CutterSegment> CutterSegment::copyWithNewId() const
{
    const std::shared_ptr<CutterSegment> copy = create(label_, startTime_, endTime_);
    copy->volume_ = volume_;
    copy->fadeIn_ = fadeIn_;
    copy->fadeInDuration_ = fadeInDuration_;
    copy->fadeOut_ = fadeOut_;
    copy->fadeOutDuration_ = fadeOutDuration_;
    return copy;
}

std::shared_ptr<CutterSegment> CutterSegment::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    const QUuid id = UuidText::fromText(Json::requireString(object, idKey), idKey);
    std::shared_ptr<CutterSegment> segment(new CutterSegment(id, Json::requireString(object, labelKey),
                                                             Json::requireDouble(object, startTimeKey),
                                                             Json::requireDouble(object, endTimeKey)));
    segment->volume_ = optionalDouble(object, volumeKey, 1.0);
    segment->fadeIn_ = optionalBool(object, fadeInKey, false);
    segment->fadeInDuration_ = optionalDouble(object, fadeInDurationKey, defaultFadeDuration);
    segment->fadeOut_ = optionalBool(object, fadeOutKey, false);
    segment->fadeOutDuration_ = optionalDouble(object, fadeOutDurationKey, defaultFadeDuration);
    return segment;
}

QJsonValue CutterSegment::toJson() const
{
    const auto number = [this](double value, const char* what) {
        if (!std::isfinite(value)) {
            throw PlatformError(
                QStringLiteral("The segment \u201C%1\u201D cannot be saved: its %2 is not a finite number.")
                    .arg(label_, QLatin1String(what)));
        }
        return QJsonValue(value);
    };
    return QJsonObject{
        {idKey, UuidText::toText(id_)},
        {labelKey, label_},
        {startTimeKey, number(startTime_, "start time")},
        {endTimeKey, number(endTime_, "end time")},
        {volumeKey, number(volume_, "volume")},
        {fadeInKey, fadeIn_},
        {fadeInDurationKey, number(fadeInDuration_, "fade-in length")},
        {fadeOutKey, fadeOut_},
        {fadeOutDurationKey, number(fadeOutDuration_, "fade-out length")},
    };
}

void CutterSegment::setLabel(const QString& label)
{
    Published::setAndAnnounceChange(this, label_, label, &CutterSegment::labelChanged);
}

void CutterSegment::setStartTime(double startTime)
{
    Published::setAndAnnounceChange(this, startTime_, startTime, &CutterSegment::startTimeChanged);
}

void CutterSegment::setEndTime(double endTime)
{
    Published::setAndAnnounceChange(this, endTime_, endTime, &CutterSegment::endTimeChanged);
}

void CutterSegment::setVolume(double volume)
{
    Published::setAndAnnounceChange(this, volume_, volume, &CutterSegment::volumeChanged);
}

void CutterSegment::setFadeIn(bool fadeIn)
{
    Published::setAndAnnounceChange(this, fadeIn_, fadeIn, &CutterSegment::fadeInChanged);
}

void CutterSegment::setFadeInDuration(double duration)
{
    Published::setAndAnnounceChange(this, fadeInDuration_, duration, &CutterSegment::fadeInDurationChanged);
}

void CutterSegment::setFadeOut(bool fadeOut)
{
    Published::setAndAnnounceChange(this, fadeOut_, fadeOut, &CutterSegment::fadeOutChanged);
}

void CutterSegment::setFadeOutDuration(double duration)
{
    Published::setAndAnnounceChange(this, fadeOutDuration_, duration, &CutterSegment::fadeOutDurationChanged);
}
