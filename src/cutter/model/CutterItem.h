#pragma once

#include "core/VelkBookmark.h"
#include "core/VelkItem.h"
#include "cutter/model/CutterExportMode.h"
#include "cutter/model/CutterItemRecord.h"
#include "cutter/model/CutterSegment.h"
#include "services/documents/SlicedBuild.h"
#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"
#include "services/pipeline/VelkTaskState.h"

#include <QHash>
#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

using CutterSegmentList = QList<std::shared_ptr<CutterSegment>>;

// The cutter's open source file with everything decided about it: the file's
// bookmark and probe result, a title, the segments in display order (also the
// order of a merged export) with the selected one, and the output format and
// export mode.
//
// Items are shared (std::shared_ptr): a file opened a second time moves its
// item into a new project. Every setter announces every assignment, changed
// or not: the field's own signal, then changed(), the item-wide announcement.
// A change inside a segment is announced by the segment, and passed on by the
// item as segmentChanged(), not as changed(): whoever follows every segment
// of a long list needs one connection, not one a segment. Two items are
// equal exactly when their ids are.
//
// JSON form: that of its values, CutterItemRecord. state, progress and
// errorMessage are not stored.
//
// Main thread only: a project is decoded into records elsewhere, and its item
// is built from them here, a slice at a time (see builder()).
class CutterItem final : public QObject, public VelkItem
{
    Q_OBJECT

public:
    // A new item for the file: a bookmark of it, a new id, the title from the
    // file name, no segments, the default output format (not the converter's
    // stored one) and one file per segment.
    static std::shared_ptr<CutterItem> create(const QUrl& fileURL, const VelkMediaInfo& mediaInfo);

    // The item of the record, made a slice at a time: first the item, then
    // its segments, each made and followed as it comes. Nothing is announced:
    // nobody sees the item before it is whole. Checks nothing.
    static std::unique_ptr<SlicedBuild<CutterItem>> builder(CutterItemRecord record);
    // Its values, its segments' included.
    CutterItemRecord record() const;

    // Reads the JSON form (see CutterItemRecord) and builds it whole; throws
    // JsonDecodingError.
    static std::shared_ptr<CutterItem> fromJson(const QJsonValue& json);
    // Throws PlatformError for a segment that holds a number JSON cannot hold.
    QJsonValue toJson() const;

    // The name of the file without its last extension ("song.final.mp3" gives
    // "song.final"; a name that starts with its only dot keeps it).
    static QString nameWithoutExtension(const QUrl& fileURL);

    ~CutterItem() override;

    // VelkItem.
    QUuid id() const override { return id_; }
    QString displayTitle() const override { return displayTitle_; }
    QUrl fileURL() const override { return bookmark_->url(); }

    const std::shared_ptr<VelkBookmark>& bookmark() const { return bookmark_; }

    // Not announced.
    const VelkMediaInfo& mediaInfo() const { return mediaInfo_; }
    void setMediaInfo(const VelkMediaInfo& mediaInfo) { mediaInfo_ = mediaInfo; }

    void setDisplayTitle(const QString& title);

    const CutterSegmentList& segments() const { return segments_; }
    void setSegments(const CutterSegmentList& segments);

    const VelkMediaFormat& outputFormat() const { return outputFormat_; }
    void setOutputFormat(const VelkMediaFormat& format);

    CutterExportMode exportMode() const { return exportMode_; }
    void setExportMode(CutterExportMode mode);

    // Need not name a segment of the list.
    const std::optional<QUuid>& selectedSegmentID() const { return selectedSegmentID_; }
    void setSelectedSegmentID(const std::optional<QUuid>& id);

    // Export status; nothing changes it, so it stays ready.
    VelkTaskState state() const { return state_; }
    void setState(VelkTaskState state);

    // Export progress, 0 to 1, written by the export.
    float progress() const { return progress_; }
    void setProgress(float progress);

    // Not announced; nothing sets it.
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(const std::optional<QString>& message) { errorMessage_ = message; }

    // The probe's duration of the file, in seconds.
    double totalDuration() const { return mediaInfo_.format.duration; }
    // The first segment with the selected id; nothing when none has it.
    std::shared_ptr<CutterSegment> selectedSegment() const;
    bool hasSegments() const { return !segments_.isEmpty(); }
    // The number of the next default label (see SegmentLabels::nextNumber).
    qint64 nextSegmentNumber() const;

    // The editing operations. They check no times.
    // Appends "Segment " + nextSegmentNumber() over the whole file and selects
    // it (one change of the list, then one of the selection).
    void addingSegment();
    // Removes every segment with the given segment's id. When that segment
    // was selected the selection first moves to the segment after it, else
    // the one before it, else to nothing; so the new selection is announced
    // while the segment is still in the list. The list is announced even when
    // nothing was removed.
    void removingSegment(const CutterSegment& segment);
    // Empties the list, then clears the selection.
    void removingAllSegments();
    // Makes the list the segment list, then selects its first segment (or
    // nothing).
    void replacingSegments(const CutterSegmentList& segments);
    // Puts the segment in the place of the first one with its id; nothing at
    // all (no announcement) when no segment has it.
    void withSegmentUpdated(const std::shared_ptr<CutterSegment>& segment);
    // Makes the list the segment list; the selection stays as it is.
    void withSegmentsReordered(const CutterSegmentList& segments);

    // Announces a change of the item without changing a field: the views call
    // it after editing a segment in place, so that everyone following the
    // item hears of it.
    void announceChange();

signals:
    // After every assignment of any announced field, and on announceChange().
    void changed();
    void displayTitleChanged(const QString& title);
    void segmentsChanged(const CutterSegmentList& segments);
    // After a segment of the list announced a change (once, however often it
    // stands in the list).
    void segmentChanged(const CutterSegment* segment);
    void outputFormatChanged(const VelkMediaFormat& format);
    void exportModeChanged(CutterExportMode mode);
    void selectedSegmentIDChanged(const std::optional<QUuid>& id);
    void stateChanged(VelkTaskState state);
    void progressChanged(float progress);

private:
    class Build;

    CutterItem(const QUuid& id, std::shared_ptr<VelkBookmark> bookmark, const VelkMediaInfo& mediaInfo);

    // Passes on the changes of the segments of the list, and of no other:
    // only those the list adds are connected, only those it drops
    // disconnected.
    void followSegments(const CutterSegmentList& segments);
    void follow(const CutterSegment* segment);
    QMetaObject::Connection relay(const CutterSegment* segment);

    const QUuid id_;
    const std::shared_ptr<VelkBookmark> bookmark_;
    VelkMediaInfo mediaInfo_;
    QString displayTitle_;
    CutterSegmentList segments_;
    VelkMediaFormat outputFormat_;
    CutterExportMode exportMode_ = CutterExportMode::perSegment;
    std::optional<QUuid> selectedSegmentID_;
    VelkTaskState state_ = VelkTaskState::ready;
    float progress_ = 0;
    std::optional<QString> errorMessage_;
    QHash<const CutterSegment*, QMetaObject::Connection> followed_;
};

inline bool operator==(const CutterItem& a, const CutterItem& b)
{
    return a.id() == b.id();
}

inline size_t qHash(const CutterItem& item, size_t seed = 0) noexcept
{
    return qHash(item.id(), seed);
}
