#include "cutter/model/CutterItem.h"

#include "core/JsonCoding.h"
#include "core/MainThreadAffinity.h"
#include "core/Published.h"
#include "core/UuidText.h"
#include "core/VelkError.h"
#include "cutter/model/SegmentLabels.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString idKey = QStringLiteral("id");
const QString bookmarkKey = QStringLiteral("bookmark");
const QString mediaInfoKey = QStringLiteral("mediaInfo");
const QString displayTitleKey = QStringLiteral("displayTitle");
const QString segmentsKey = QStringLiteral("segments");
const QString outputFormatKey = QStringLiteral("outputFormat");
const QString exportModeKey = QStringLiteral("exportMode");
const QString selectedSegmentIDKey = QStringLiteral("selectedSegmentID");

} // namespace

std::shared_ptr<CutterItem> CutterItem::create(const QUrl& fileURL, const VelkMediaInfo& mediaInfo)
{
    std::shared_ptr<CutterItem> item(
        new CutterItem(QUuid::createUuid(), std::make_shared<VelkBookmark>(fileURL), mediaInfo));
    item->displayTitle_ = nameWithoutExtension(fileURL);
    return item;
}

CutterItem::CutterItem(const QUuid& id, std::shared_ptr<VelkBookmark> bookmark, const VelkMediaInfo& mediaInfo)
    : id_(id)
    , bookmark_(std::move(bookmark))
    , mediaInfo_(mediaInfo)
{
    adoptIntoMainThread(this);
}

CutterItem::~CutterItem() = default;

QString CutterItem::nameWithoutExtension(const QUrl& fileURL)
{
    const QString name = lastPathComponent(fileURL);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

std::shared_ptr<CutterItem> CutterItem::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    const QUuid id = UuidText::fromText(Json::requireString(object, idKey), idKey);
    const std::shared_ptr<VelkBookmark> bookmark = VelkBookmark::fromJson(Json::require(object, bookmarkKey));
    // The result does not matter here: a file that cannot be reached fails
    // later, when it is read.
    bookmark->startAccess();
    const VelkMediaInfo mediaInfo = VelkMediaInfo::fromJson(Json::require(object, mediaInfoKey));

    std::shared_ptr<CutterItem> item(new CutterItem(id, bookmark, mediaInfo));
    item->displayTitle_ = Json::requireString(object, displayTitleKey);
    for (const QJsonValue& segment : Json::requireArray(object, segmentsKey))
        item->segments_.append(CutterSegment::fromJson(segment));
    item->outputFormat_ = VelkMediaFormat::fromJson(Json::require(object, outputFormatKey));
    item->exportMode_ = CutterExportMode::fromJson(Json::require(object, exportModeKey), exportModeKey);
    const QJsonValue selected = object.value(selectedSegmentIDKey);
    if (!selected.isUndefined() && !selected.isNull())
        item->selectedSegmentID_ =
            UuidText::fromText(Json::asString(selected, selectedSegmentIDKey), selectedSegmentIDKey);
    return item;
}

QJsonValue CutterItem::toJson() const
{
    QJsonArray segments;
    for (const std::shared_ptr<CutterSegment>& segment : segments_)
        segments.append(segment->toJson());
    QJsonObject object{
        {idKey, UuidText::toText(id_)},
        {bookmarkKey, bookmark_->toJson()},
        {mediaInfoKey, mediaInfo_.toJson()},
        {displayTitleKey, displayTitle_},
        {segmentsKey, segments},
        {outputFormatKey, outputFormat_.toJson()},
        {exportModeKey, exportMode_.toJson()},
    };
    if (selectedSegmentID_)
        object.insert(selectedSegmentIDKey, UuidText::toText(*selectedSegmentID_));
    return object;
}

void CutterItem::setDisplayTitle(const QString& title)
{
    Published::setAndAnnounceChange(this, displayTitle_, title, &CutterItem::displayTitleChanged);
}

void CutterItem::setSegments(const CutterSegmentList& segments)
{
    Published::setAndAnnounceChange(this, segments_, segments, &CutterItem::segmentsChanged);
}

void CutterItem::setOutputFormat(const VelkMediaFormat& format)
{
    Published::setAndAnnounceChange(this, outputFormat_, format, &CutterItem::outputFormatChanged);
}

void CutterItem::setExportMode(CutterExportMode mode)
{
    Published::setAndAnnounceChange(this, exportMode_, mode, &CutterItem::exportModeChanged);
}

void CutterItem::setSelectedSegmentID(const std::optional<QUuid>& id)
{
    Published::setAndAnnounceChange(this, selectedSegmentID_, id, &CutterItem::selectedSegmentIDChanged);
}

void CutterItem::setState(VelkTaskState state)
{
    Published::setAndAnnounceChange(this, state_, state, &CutterItem::stateChanged);
}

void CutterItem::setProgress(float progress)
{
    Published::setAndAnnounceChange(this, progress_, progress, &CutterItem::progressChanged);
}

std::shared_ptr<CutterSegment> CutterItem::selectedSegment() const
{
    if (!selectedSegmentID_)
        return nullptr;
    for (const std::shared_ptr<CutterSegment>& segment : segments_) {
        if (segment->id() == *selectedSegmentID_)
            return segment;
    }
    return nullptr;
}

qint64 CutterItem::nextSegmentNumber() const
{
    QList<QString> labels;
    labels.reserve(segments_.size());
    for (const std::shared_ptr<CutterSegment>& segment : segments_)
        labels.append(segment->label());
    return SegmentLabels::nextNumber(labels);
}

void CutterItem::addingSegment()
{
    const std::shared_ptr<CutterSegment> segment =
        CutterSegment::create(SegmentLabels::defaultLabel(nextSegmentNumber()), 0, totalDuration());
    setSegments(segments_ + CutterSegmentList{segment});
    setSelectedSegmentID(segment->id());
}

void CutterItem::removingSegment(const CutterSegment& segment)
{
    const QUuid id = segment.id();
    if (selectedSegmentID_ == id) {
        const auto found = std::find_if(segments_.cbegin(), segments_.cend(),
                                        [&](const std::shared_ptr<CutterSegment>& s) { return s->id() == id; });
        if (found != segments_.cend()) {
            const qsizetype index = found - segments_.cbegin();
            if (index < segments_.size() - 1)
                setSelectedSegmentID(segments_.at(index + 1)->id());
            else if (index > 0)
                setSelectedSegmentID(segments_.at(index - 1)->id());
            else
                setSelectedSegmentID(std::nullopt);
        }
    }
    CutterSegmentList remaining;
    for (const std::shared_ptr<CutterSegment>& s : segments_) {
        if (s->id() != id)
            remaining.append(s);
    }
    setSegments(remaining);
}

void CutterItem::removingAllSegments()
{
    setSegments({});
    setSelectedSegmentID(std::nullopt);
}

void CutterItem::replacingSegments(const CutterSegmentList& segments)
{
    setSegments(segments);
    setSelectedSegmentID(segments.isEmpty() ? std::nullopt : std::optional<QUuid>(segments.first()->id()));
}

void CutterItem::withSegmentUpdated(const std::shared_ptr<CutterSegment>& segment)
{
    for (qsizetype i = 0; i < segments_.size(); ++i) {
        if (segments_.at(i)->id() == segment->id()) {
            CutterSegmentList updated = segments_;
            updated[i] = segment;
            setSegments(updated);
            return;
        }
    }
}

void CutterItem::withSegmentsReordered(const CutterSegmentList& segments)
{
    setSegments(segments);
}

void CutterItem::announceChange()
{
    emit changed();
}
