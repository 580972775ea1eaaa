/*
 * Makes an item from a record, gives its values back as one, and carries out the edits of its
 * segment list. Build fills the fields directly and so announces nothing; later changes go through
 * the setters, which do. Every edit of the list hands a whole new list to setSegments(). That
 * first brings followed_, which holds one connection per segment object, into line with the new
 * list by comparing it with the old segments_, so the comparison has to run before the assignment.
 */
#include "cutter/model/CutterItem.h"

#include "core/Published.h"
#include "core/VelkError.h"
#include "cutter/model/SegmentLabels.h"

#include <algorithm>

namespace {

// How many segments are made between two looks at the clock.
constexpr qsizetype segmentsBetweenLooks = 64;

} // namespace

// See builder().
class CutterItem::Build final : public SlicedBuild<CutterItem>
{
public:
    explicit Build(CutterItemRecord record) : record_(std::move(record)) {}

    bool buildUntil(const QDeadlineTimer& deadline) override
    {
        // Made on the first slice and not in the constructor: a QObject belongs to the thread that
        // creates it, and a Build may be created on a reading thread.
        if (!item_) {
            item_.reset(new CutterItem(record_.id, record_.bookmark, record_.mediaInfo));
            item_->displayTitle_ = record_.displayTitle;
            item_->outputFormat_ = record_.outputFormat;
            item_->exportMode_ = record_.exportMode;
            item_->selectedSegmentID_ = record_.selectedSegmentID;
            item_->segments_.reserve(record_.segments.size());
            item_->followed_.reserve(record_.segments.size());
        }
        const qsizetype count = record_.segments.size();
        while (made_ < count) {
            // The clock is asked after each full batch, never after the last segment. With 150
            // segments the stops are 64, 128 and 150, and only the first two can return false. A
            // deadline already past still gets one batch done, so repeated calls always reach the
            // end.
            const qsizetype stop = std::min(count, made_ + segmentsBetweenLooks);
            for (; made_ < stop; ++made_) {
                const std::shared_ptr<CutterSegment> segment = CutterSegment::fromRecord(record_.segments.at(made_));
                item_->segments_.append(segment);
                item_->follow(segment.get());
            }
            if (made_ < count && deadline.hasExpired())
                return false;
        }
        return true;
    }

    // Gives the item away, so call it once and only after buildUntil() returned true; before that
    // the item is missing or lacks segments.
    std::unique_ptr<CutterItem> take() override { return std::move(item_); }

private:
    CutterItemRecord record_;
    std::unique_ptr<CutterItem> item_;
    // Segments made so far, which is also the index of the next record; a later slice resumes
    // here.
    qsizetype made_ = 0;
};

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
}

CutterItem::~CutterItem() = default;

QString CutterItem::nameWithoutExtension(const QUrl& fileURL)
{
    const QString name = lastPathComponent(fileURL);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Without a dot the index is -1 and for ".mp3" it is 0; both keep the whole name, so the title
    // does not become empty.
    return dot > 0 ? name.left(dot) : name;
}

std::unique_ptr<SlicedBuild<CutterItem>> CutterItem::builder(CutterItemRecord record)
{
    return std::make_unique<Build>(std::move(record));
}

CutterItemRecord CutterItem::record() const
{
    CutterItemRecord record;
    record.id = id_;
    // Shared, not copied: the record and the item hold the same bookmark object.
    record.bookmark = bookmark_;
    record.mediaInfo = mediaInfo_;
    record.displayTitle = displayTitle_;
    record.segments.reserve(segments_.size());
    for (const std::shared_ptr<CutterSegment>& segment : segments_)
        record.segments.append(segment->record());
    record.outputFormat = outputFormat_;
    record.exportMode = exportMode_;
    record.selectedSegmentID = selectedSegmentID_;
    return record;
}

std::shared_ptr<CutterItem> CutterItem::fromJson(const QJsonValue& json)
{
    return buildWhole(*builder(CutterItemRecord::fromJson(json)));
}

QJsonValue CutterItem::toJson() const
{
    return record().toJson();
}

void CutterItem::setDisplayTitle(const QString& title)
{
    Published::setAndAnnounceChange(this, displayTitle_, title, &CutterItem::displayTitleChanged);
}

void CutterItem::setSegments(const CutterSegmentList& segments)
{
    // Followed before anyone hears of the list, so that an edit made in
    // answer to it is passed on too.
    followSegments(segments);
    Published::setAndAnnounceChange(this, segments_, segments, &CutterItem::segmentsChanged);
}

// The size test comes first because std::equal reads as many elements of the new list as the old
// one has. From [A, B] to [A, B, C] only C is connected; an unchanged list connects nothing.
// Anything else, such as [B, A], takes the longer way below.
void CutterItem::followSegments(const CutterSegmentList& segments)
{
    // Most changes add at the end (a new segment, the segments detected):
    // the list followed so far is then the start of the new one.
    const bool appended = segments.size() >= segments_.size()
        && std::equal(segments_.cbegin(), segments_.cend(), segments.cbegin());
    if (appended) {
        for (qsizetype i = segments_.size(); i < segments.size(); ++i)
            follow(segments.at(i).get());
        return;
    }
    // Connections still needed move from followed_ to kept, so what is left in followed_ is what
    // the new list dropped. From [A, B, C] to [C, A], C and A keep their connections and B is
    // disconnected.
    QHash<const CutterSegment*, QMetaObject::Connection> kept;
    kept.reserve(segments.size());
    for (const std::shared_ptr<CutterSegment>& segment : segments) {
        const CutterSegment* key = segment.get();
        // A segment standing twice has already left followed_ at its second turn; without this
        // check it would be connected again and announced twice.
        if (kept.contains(key))
            continue;
        const auto followed = followed_.find(key);
        if (followed != followed_.end()) {
            kept.insert(key, followed.value());
            followed_.erase(followed);
        } else {
            kept.insert(key, relay(key));
        }
    }
    for (const QMetaObject::Connection& dropped : std::as_const(followed_))
        disconnect(dropped);
    // No key of a dropped segment may stay: a new segment at the same address would pass for
    // followed and never be connected.
    followed_ = std::move(kept);
}

void CutterItem::follow(const CutterSegment* segment)
{
    if (!followed_.contains(segment))
        followed_.insert(segment, relay(segment));
}

// With the item as context, Qt ends the connection when the item is destroyed, even if a shared
// segment lives on.
QMetaObject::Connection CutterItem::relay(const CutterSegment* segment)
{
    return connect(segment, &CutterSegment::changed, this, [this, segment] { emit segmentChanged(segment); });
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
    // The list goes first, so that whoever hears of the new selection already finds its segment
    // through selectedSegment().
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
            // In [A, B, C] with B selected, index 1 is below 2 and C is chosen; with C selected it
            // is B. A list of one leaves no selection.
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
    // Between the two announcements the old id is still selected, and selectedSegment() answers
    // nullptr for it.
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
            // Changed in a copy, because followSegments() needs the old list in segments_ to see
            // which object was replaced. A different object with the same id gets a connection of
            // its own and the old one loses its connection.
            CutterSegmentList updated = segments_;
            updated[i] = segment;
            setSegments(updated);
            return;
        }
    }
}

void CutterItem::withSegmentsReordered(const CutterSegmentList& segments)
{
    // A mere change of order finds every segment in followed_, so no connection is made or cut.
    setSegments(segments);
}

void CutterItem::announceChange()
{
    emit changed();
}
