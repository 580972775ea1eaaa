#pragma once

#include "core/VelkBookmark.h"
#include "core/VelkItem.h"
#include "cutter/model/CutterExportMode.h"
#include "cutter/model/CutterSegment.h"
#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"
#include "services/pipeline/VelkTaskState.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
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
// A change inside a segment is announced by the segment, not by the item. Two
// items are equal exactly when their ids are.
//
// JSON form: {"id", "bookmark", "mediaInfo", "displayTitle", "segments",
// "outputFormat", "exportMode", "selectedSegmentID"}; the last only when a
// segment is selected (absent or null reads as no selection), all others
// required. state, progress and errorMessage are not stored.
//
// Main thread only.
class CutterItem final : public QObject, public VelkItem
{
    Q_OBJECT

public:
    // A new item for the file: a bookmark of it, a new id, the title from the
    // file name, no segments, the default output format (not the converter's
    // stored one) and one file per segment.
    static std::shared_ptr<CutterItem> create(const QUrl& fileURL, const VelkMediaInfo& mediaInfo);

    // Reads the JSON form; throws JsonDecodingError. Access to the file starts
    // as soon as its bookmark is read and is not stopped later, also when a
    // later key fails.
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
    void outputFormatChanged(const VelkMediaFormat& format);
    void exportModeChanged(CutterExportMode mode);
    void selectedSegmentIDChanged(const std::optional<QUuid>& id);
    void stateChanged(VelkTaskState state);
    void progressChanged(float progress);

private:
    CutterItem(const QUuid& id, std::shared_ptr<VelkBookmark> bookmark, const VelkMediaInfo& mediaInfo);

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
};

inline bool operator==(const CutterItem& a, const CutterItem& b)
{
    return a.id() == b.id();
}

inline size_t qHash(const CutterItem& item, size_t seed = 0) noexcept
{
    return qHash(item.id(), seed);
}
