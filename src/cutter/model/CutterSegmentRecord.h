#pragma once

#include <QJsonValue>
#include <QString>
#include <QUuid>

// A segment's values as a project file holds them: plain values, no object,
// so that a project is decoded, checked and mended off the main thread and
// its segments are made from these on it (see CutterSegment).
//
// JSON form: {"id", "label", "startTime", "endTime", "volume", "fadeIn",
// "fadeInDuration", "fadeOut", "fadeOutDuration"}; all nine are written. The
// first four are required when reading; the others may be absent or null
// (volume 1, fades off, fade lengths 2 s) but not of another type.
struct CutterSegmentRecord
{
    static constexpr double defaultFadeDuration = 2.0;

    QUuid id;
    QString label;
    double startTime = 0;
    double endTime = 0;
    double volume = 1.0;
    bool fadeIn = false;
    double fadeInDuration = defaultFadeDuration;
    bool fadeOut = false;
    double fadeOutDuration = defaultFadeDuration;

    // Throws JsonDecodingError. The id must be the 36-character form, without
    // braces.
    static CutterSegmentRecord fromJson(const QJsonValue& json);
    // Throws PlatformError when a number is not finite: JSON cannot hold it,
    // and a project written with it could never be opened again.
    QJsonValue toJson() const;

    friend bool operator==(const CutterSegmentRecord&, const CutterSegmentRecord&) = default;
};
