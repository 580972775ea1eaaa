/*
 * Two functions that keep no state: one computes a new selection from the old one and a click, the
 * other turns selected tracks into file URLs, asking the bookmark service for access on the way.
 */
#include "platform/library/MusicSelection.h"

#include "platform/BookmarkService.h"

namespace MusicSelection {

QList<MusicTrackId> afterClick(const QList<MusicTrackId>& selection, const MusicTrackId& clicked,
                               bool allowMultipleSelection, Qt::KeyboardModifiers modifiers)
{
    // Either modifier is enough; when multiple selection is not allowed, both are ignored and the
    // click counts as a plain one.
    const bool toggles = allowMultipleSelection && (modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    const bool selected = selection.contains(clicked);
    if (toggles) {
        QList<MusicTrackId> result = selection;
        if (selected)
            result.removeAll(clicked);
        else
            result.append(clicked);
        return result;
    }
    if (selected)
        return selection;
    return {clicked};
}

QList<QUrl> confirmedLocations(const QList<MusicTrack>& selection, BookmarkService& bookmarks)
{
    QList<QUrl> result;
    for (const MusicTrack& track : selection) {
        if (!track.location)
            continue;
        if (!bookmarks.startAccessing(*track.location))
            continue;
        result.append(*track.location);
    }
    return result;
}

} // namespace MusicSelection
