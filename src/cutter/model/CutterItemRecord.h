#pragma once

#include "core/VelkBookmark.h"
#include "cutter/model/CutterExportMode.h"
#include "cutter/model/CutterSegmentRecord.h"
#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

// An item as a project file holds it, in plain values: decoded, checked and
// mended off the main thread; the item and its segments are then made from
// it on the main thread (see CutterItem).
//
// JSON form: {"id", "bookmark", "mediaInfo", "displayTitle", "segments",
// "outputFormat", "exportMode", "selectedSegmentID"}; the last only when a
// segment is selected (absent or null reads as no selection), all others
// required.
struct CutterItemRecord
{
    QUuid id;
    std::shared_ptr<VelkBookmark> bookmark;
    VelkMediaInfo mediaInfo;
    QString displayTitle;
    QList<CutterSegmentRecord> segments;
    VelkMediaFormat outputFormat;
    CutterExportMode exportMode = CutterExportMode::perSegment;
    std::optional<QUuid> selectedSegmentID;

    // Throws JsonDecodingError. Access to the file starts as soon as its
    // bookmark is read and is not stopped later, also when a later key fails.
    static CutterItemRecord fromJson(const QJsonValue& json);
    // Throws PlatformError for a segment that holds a number JSON cannot hold.
    QJsonValue toJson() const;
};
