/*
 * Looks up, reorders and edits segments through the shared pointers of a list; the list passed in
 * is never changed itself, so a move comes back as a new list while copied effects show in the
 * segments at once.
 */
#include "cutter/views/SegmentListEdits.h"

#include <algorithm>

namespace SegmentListEdits {

qsizetype indexOf(const CutterSegmentList& segments, const QUuid& id)
{
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (segments[i]->id() == id)
            return i;
    }
    return -1;
}

CutterSegmentList moved(const CutterSegmentList& segments, QList<qsizetype> rows, qsizetype destination)
{
    // The binary search below needs sorted rows; they came by value, so the caller's order stays
    // as it was.
    std::sort(rows.begin(), rows.end());
    CutterSegmentList before;
    CutterSegmentList moving;
    CutterSegmentList after;
    // Segments A to E with rows 0 and 3 and destination 2: B goes before, A and D move, C and E
    // come after, giving B A D C E.
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (std::binary_search(rows.cbegin(), rows.cend(), i))
            moving << segments[i];
        else if (i < destination)
            before << segments[i];
        else
            after << segments[i];
    }
    return before + moving + after;
}

void applyEffectsToAll(const CutterSegmentList& segments, qsizetype index)
{
    if (index < 0 || index >= segments.size())
        return;
    const std::shared_ptr<CutterSegment> source = segments[index];
    for (const std::shared_ptr<CutterSegment>& segment : segments) {
        segment->setVolume(source->volume());
        segment->setFadeIn(source->fadeIn());
        segment->setFadeInDuration(source->fadeInDuration());
        segment->setFadeOut(source->fadeOut());
        segment->setFadeOutDuration(source->fadeOutDuration());
    }
}

std::shared_ptr<CutterSegment> deleteTarget(const CutterSegmentList& segments,
                                            const std::optional<QUuid>& selection)
{
    if (!selection)
        return nullptr;
    const qsizetype index = indexOf(segments, *selection);
    return index < 0 ? nullptr : segments[index];
}

} // namespace SegmentListEdits
