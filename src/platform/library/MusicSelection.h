#pragma once

#include "platform/library/MusicTrack.h"

#include <QList>
#include <QUrl>
#include <Qt>

class BookmarkService;

// How the library browser's track selection answers clicks and what its "OK"
// hands back, apart from any widget.
namespace MusicSelection {

// The selection after a click on a track. With multiple selection allowed,
// Ctrl or Shift toggles the track (Shift selects no range): a selected track
// leaves the selection, another one joins it at the end. Otherwise a click on
// a selected track changes nothing, even when others are selected too, and a
// click on any other track makes it the only one. The order is the order in
// which tracks were selected.
QList<MusicTrackId> afterClick(const QList<MusicTrackId>& selection, const MusicTrackId& clicked,
                               bool allowMultipleSelection, Qt::KeyboardModifiers modifiers);

// The files handed back for the selected tracks, in the order of selection:
// tracks without a local file, and those the program may not read (access
// refused by the bookmark service), are left out without a word. Access that
// was started stays started.
QList<QUrl> confirmedLocations(const QList<MusicTrack>& selection, BookmarkService& bookmarks);

} // namespace MusicSelection
