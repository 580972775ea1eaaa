/*
 * Translates an item's plain values to JSON and back, with one set of keys for both directions.
 * Reading goes key by key and leaves by exception at the first one that fails, so no half-read
 * record is returned. Bookmark, media info, segments, format and mode each read and write their
 * own part.
 */
#include "cutter/model/CutterItemRecord.h"

#include "core/JsonCoding.h"
#include "core/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// These texts stand in saved project files. Changing a required one makes older projects fail to
// open; changing the last one silently loses their selection.
const QString itemIdKey = QStringLiteral("id");
const QString bookmarkKey = QStringLiteral("bookmark");
const QString mediaInfoKey = QStringLiteral("mediaInfo");
const QString displayTitleKey = QStringLiteral("displayTitle");
const QString segmentsKey = QStringLiteral("segments");
const QString outputFormatKey = QStringLiteral("outputFormat");
const QString exportModeKey = QStringLiteral("exportMode");
const QString selectedSegmentIDKey = QStringLiteral("selectedSegmentID");

} // namespace

CutterItemRecord CutterItemRecord::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    CutterItemRecord record;
    record.id = UuidText::fromText(Json::requireString(object, itemIdKey), itemIdKey);
    record.bookmark = VelkBookmark::fromJson(Json::require(object, bookmarkKey));
    // The result does not matter here: a file that cannot be reached fails
    // later, when it is read.
    record.bookmark->startAccess();
    record.mediaInfo = VelkMediaInfo::fromJson(Json::require(object, mediaInfoKey));
    record.displayTitle = Json::requireString(object, displayTitleKey);
    const QJsonArray segments = Json::requireArray(object, segmentsKey);
    record.segments.reserve(segments.size());
    for (const QJsonValue& segment : segments)
        record.segments.append(CutterSegmentRecord::fromJson(segment));
    record.outputFormat = VelkMediaFormat::fromJson(Json::require(object, outputFormatKey));
    record.exportMode = CutterExportMode::fromJson(Json::require(object, exportModeKey), exportModeKey);
    // Read with value(), which answers undefined for an absent key, because a missing selection is
    // no error here.
    const QJsonValue selected = object.value(selectedSegmentIDKey);
    // The id is not compared with the segments read above; one that names none of them is kept.
    if (!selected.isUndefined() && !selected.isNull())
        record.selectedSegmentID =
            UuidText::fromText(Json::asString(selected, selectedSegmentIDKey), selectedSegmentIDKey);
    return record;
}

QJsonValue CutterItemRecord::toJson() const
{
    QJsonArray segmentArray;
    for (const CutterSegmentRecord& segment : segments)
        segmentArray.append(segment.toJson());
    // The bookmark must be set: a record made by default holds a null pointer, which is
    // dereferenced here.
    QJsonObject object{
        {itemIdKey, UuidText::toText(id)},
        {bookmarkKey, bookmark->toJson()},
        {mediaInfoKey, mediaInfo.toJson()},
        {displayTitleKey, displayTitle},
        {segmentsKey, segmentArray},
        {outputFormatKey, outputFormat.toJson()},
        {exportModeKey, exportMode.toJson()},
    };
    if (selectedSegmentID)
        object.insert(selectedSegmentIDKey, UuidText::toText(*selectedSegmentID));
    return object;
}
