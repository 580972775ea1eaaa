/*
 * Wraps a CutterSegmentRecord in a QObject so that its fields can be edited and watched. create()
 * and fromJson() both build a record first and pass it to fromRecord(), which calls the private
 * constructor. The setters write straight into values_, which toJson() and record() give out, so
 * there is no second copy to keep in step.
 */
#include "cutter/model/CutterSegment.h"

#include "core/Published.h"

std::shared_ptr<CutterSegment> CutterSegment::create(const QString& label, double startTime, double endTime)
{
    CutterSegmentRecord record;
    record.id = QUuid::createUuid();
    record.label = label;
    record.startTime = startTime;
    record.endTime = endTime;
    return fromRecord(record);
}

std::shared_ptr<CutterSegment> CutterSegment::fromRecord(const CutterSegmentRecord& record)
{
    // std::make_shared cannot reach the private constructor. No QObject parent is set, since a
    // parent would delete the segment a second time.
    return std::shared_ptr<CutterSegment>(new CutterSegment(record));
}

CutterSegment::CutterSegment(const CutterSegmentRecord& record)
    : values_(record)
{
}

CutterSegment::~CutterSegment() = default;

std::shared_ptr<CutterSegment> CutterSegment::fromJson(const QJsonValue& json)
{
    return fromRecord(CutterSegmentRecord::fromJson(json));
}

QJsonValue CutterSegment::toJson() const
{
    return values_.toJson();
}

// The id has no setter: qHash() rests on it, and changing it would lose the segment in a hash.
void CutterSegment::setLabel(const QString& label)
{
    Published::setAndAnnounceChange(this, values_.label, label, &CutterSegment::labelChanged);
}

void CutterSegment::setStartTime(double startTime)
{
    Published::setAndAnnounceChange(this, values_.startTime, startTime, &CutterSegment::startTimeChanged);
}

// duration() follows at once: start 5 and end 3 give -2.
void CutterSegment::setEndTime(double endTime)
{
    Published::setAndAnnounceChange(this, values_.endTime, endTime, &CutterSegment::endTimeChanged);
}

void CutterSegment::setVolume(double volume)
{
    Published::setAndAnnounceChange(this, values_.volume, volume, &CutterSegment::volumeChanged);
}

void CutterSegment::setFadeIn(bool fadeIn)
{
    Published::setAndAnnounceChange(this, values_.fadeIn, fadeIn, &CutterSegment::fadeInChanged);
}

void CutterSegment::setFadeInDuration(double duration)
{
    Published::setAndAnnounceChange(this, values_.fadeInDuration, duration, &CutterSegment::fadeInDurationChanged);
}

void CutterSegment::setFadeOut(bool fadeOut)
{
    Published::setAndAnnounceChange(this, values_.fadeOut, fadeOut, &CutterSegment::fadeOutChanged);
}

void CutterSegment::setFadeOutDuration(double duration)
{
    Published::setAndAnnounceChange(this, values_.fadeOutDuration, duration, &CutterSegment::fadeOutDurationChanged);
}
