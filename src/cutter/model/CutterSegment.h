#pragma once

#include "cutter/model/CutterSegmentRecord.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>

// One marked stretch of the cutter's open file: a label, a start and an end in
// seconds from the file's beginning, and how the stretch sounds when it is
// previewed and exported (a linear volume factor and optional fades).
//
// The type enforces nothing: any value is accepted, the start may lie after
// the end. Keeping times inside the file is the editing views' business.
//
// Segments are shared (std::shared_ptr) and edited in place by the views.
// Every setter announces every assignment, changed or not: first the field's
// own signal, then changed(), the segment-wide announcement the cutter view
// model listens to. Two segments are equal exactly when their ids are.
//
// JSON form: that of its values, CutterSegmentRecord.
//
// Main thread only: a project is decoded into records elsewhere, and its
// segments are made from them here.
class CutterSegment final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(double startTime READ startTime WRITE setStartTime NOTIFY startTimeChanged)
    Q_PROPERTY(double endTime READ endTime WRITE setEndTime NOTIFY endTimeChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool fadeIn READ fadeIn WRITE setFadeIn NOTIFY fadeInChanged)
    Q_PROPERTY(double fadeInDuration READ fadeInDuration WRITE setFadeInDuration NOTIFY fadeInDurationChanged)
    Q_PROPERTY(bool fadeOut READ fadeOut WRITE setFadeOut NOTIFY fadeOutChanged)
    Q_PROPERTY(double fadeOutDuration READ fadeOutDuration WRITE setFadeOutDuration NOTIFY fadeOutDurationChanged)

public:
    // The shortest valid segment, in seconds.
    static constexpr double minSegmentDuration = 0.1;
    static constexpr double defaultFadeDuration = CutterSegmentRecord::defaultFadeDuration;
    // The loudest volume factor the editor offers (about +6 dB).
    static constexpr double maximumVolume = 2.0;

    // A new segment with a new random id, volume 1 and both fades off (2 s
    // long when turned on). Checks nothing.
    static std::shared_ptr<CutterSegment> create(const QString& label, double startTime, double endTime);

    // A segment holding the values, its id included. Checks nothing.
    static std::shared_ptr<CutterSegment> fromRecord(const CutterSegmentRecord& record);
    // Its values.
    const CutterSegmentRecord& record() const { return values_; }

    // Reads the JSON form; throws JsonDecodingError (see CutterSegmentRecord).
    static std::shared_ptr<CutterSegment> fromJson(const QJsonValue& json);
    // Throws PlatformError when a number is not finite: JSON cannot hold it,
    // and a project written with it could never be opened again.
    QJsonValue toJson() const;

    ~CutterSegment() override;

    const QUuid& id() const { return values_.id; }

    const QString& label() const { return values_.label; }
    double startTime() const { return values_.startTime; }
    double endTime() const { return values_.endTime; }
    double volume() const { return values_.volume; }
    bool fadeIn() const { return values_.fadeIn; }
    double fadeInDuration() const { return values_.fadeInDuration; }
    bool fadeOut() const { return values_.fadeOut; }
    double fadeOutDuration() const { return values_.fadeOutDuration; }

    void setLabel(const QString& label);
    void setStartTime(double startTime);
    void setEndTime(double endTime);
    void setVolume(double volume);
    void setFadeIn(bool fadeIn);
    void setFadeInDuration(double duration);
    void setFadeOut(bool fadeOut);
    void setFadeOutDuration(double duration);

    // End minus start, not clamped: negative when the end lies before the start.
    double duration() const { return values_.endTime - values_.startTime; }
    // The end lies after the start and the segment lasts at least
    // minSegmentDuration (computed difference, no tolerance).
    bool isValid() const { return values_.endTime > values_.startTime && duration() >= minSegmentDuration; }

signals:
    // After every assignment of any field.
    void changed();
    void labelChanged(const QString& label);
    void startTimeChanged(double startTime);
    void endTimeChanged(double endTime);
    void volumeChanged(double volume);
    void fadeInChanged(bool fadeIn);
    void fadeInDurationChanged(double duration);
    void fadeOutChanged(bool fadeOut);
    void fadeOutDurationChanged(double duration);

private:
    explicit CutterSegment(const CutterSegmentRecord& record);

    // Its id never changes.
    CutterSegmentRecord values_;
};

inline bool operator==(const CutterSegment& a, const CutterSegment& b)
{
    return a.id() == b.id();
}

inline size_t qHash(const CutterSegment& segment, size_t seed = 0) noexcept
{
    return qHash(segment.id(), seed);
}
