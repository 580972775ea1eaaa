/*
 * Holds the listed track ids in items_ and the reverse lookup, from id to row, in rows_; the track
 * itself is fetched from the library at each data() call. A new library or playlist rebuilds both
 * inside a reset, and tracks arriving later extend them in place. Reports about tracks or the
 * selection come as ids, which rows_ turns into rows for one dataChanged signal. Code that changes
 * items_ must bring rows_ up to date as well, or those signals reach the wrong rows.
 */
#include "uikit/library/VelkMusicTrackListModel.h"

#include "platform/library/MusicDurationText.h"
#include "platform/library/MusicLibrary.h"
#include "uikit/CoverThumbnail.h"
#include "uikit/library/VelkMusicLibrary.h"

#include <algorithm>

namespace {

// Enough small pictures for several screens of rows.
constexpr int artworkCacheEntries = 600;

} // namespace

VelkMusicTrackListModel::VelkMusicTrackListModel(VelkMusicLibrary* library, QObject* parent)
    : QAbstractListModel(parent)
    , vm_(library)
    , artwork_(artworkCacheEntries)
{
    connect(library, &VelkMusicLibrary::libraryChanged, this, &VelkMusicTrackListModel::reload);
    connect(library, &VelkMusicLibrary::selectedPlaylistChanged, this, [this] {
        // Choosing the playlist already shown keeps the rows (and where the
        // list was scrolled to).
        if (vm_ && vm_->selectedPlaylist() && listedPlaylist_ == vm_->selectedPlaylist()->id)
            return;
        if (vm_ && !vm_->selectedPlaylist() && !listedPlaylist_)
            return;
        reload();
    });
    connect(library, &VelkMusicLibrary::selectedItemsChanged, this, &VelkMusicTrackListModel::refreshSelection);
    // Only selectedItemsChanged updates this set later, and reload() leaves it alone, so the
    // selection as it stands now has to be copied here.
    selected_ = QSet<MusicTrackId>(library->selectedItems().cbegin(), library->selectedItems().cend());
    reload();
}

int VelkMusicTrackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant VelkMusicTrackListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size() || !library_)
        return {};
    const MusicTrackId& id = items_.at(index.row());
    // Answered before the library is asked, as the selection needs only the id and not the track.
    if (role == isSelectedRole)
        return selected_.contains(id);
    const std::optional<MusicTrack> track = library_->track(id);
    if (!track)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return track->title;
    case trackRole:
        return QVariant::fromValue(*track);
    case durationTextRole:
        return musicDurationText(track->totalTime);
    case artworkRole:
        return artworkFor(*track);
    default:
        return {};
    }
}

const QList<MusicTrackId>& VelkMusicTrackListModel::items() const
{
    return items_;
}

MusicTrackId VelkMusicTrackListModel::itemAt(int row) const
{
    return row >= 0 && row < items_.size() ? items_.at(row) : MusicTrackId();
}

int VelkMusicTrackListModel::rowOf(const MusicTrackId& id) const
{
    return rows_.value(id, -1);
}

MusicLibrary* VelkMusicTrackListModel::library() const
{
    return library_.data();
}

void VelkMusicTrackListModel::reload()
{
    beginResetModel();
    // A change of playlist also comes through here with the same library, so its old connections
    // are cut first; a second connection would make insertTracks add each batch twice.
    if (library_)
        disconnect(library_, nullptr, this, nullptr);
    library_ = vm_ ? vm_->library() : nullptr;
    if (library_) {
        connect(library_, &MusicLibrary::tracksChanged, this, &VelkMusicTrackListModel::refreshTracks);
        connect(library_, &MusicLibrary::mediaItemsInserted, this, &VelkMusicTrackListModel::insertTracks);
    }
    // Remembered so that choosing the same playlist again can be ignored, and so that insertTracks
    // can tell a playlist from the whole library.
    listedPlaylist_ = vm_ && vm_->selectedPlaylist() ? std::optional(vm_->selectedPlaylist()->id) : std::nullopt;
    items_ = vm_ ? vm_->displayedItems() : QList<MusicTrackId>();
    rows_.clear();
    rows_.reserve(items_.size());
    // Should an id occur twice, insert() overwrites and rowOf gives its last row.
    for (int row = 0; row < items_.size(); ++row)
        rows_.insert(items_.at(row), row);
    artwork_.clear();
    endResetModel();
}

void VelkMusicTrackListModel::insertTracks(const MusicLibraryInsertions& insertions)
{
    // A playlist's rows stay as they are; the whole library's grow in place,
    // so the rows on screen and the scrolling stay put.
    if (listedPlaylist_ || !library_ || insertions.isEmpty())
        return;
    const QList<MusicTrackId> now = library_->allMediaItems();
    for (const MusicLibraryInsertion& insertion : insertions) {
        // The end row is inclusive: first 10 with count 5 announces rows 10 to 14, and items_ may
        // change only between the begin and end calls.
        beginInsertRows(QModelIndex(), int(insertion.first), int(insertion.first + insertion.count - 1));
        makeInsertion(items_, now, insertion);
        endInsertRows();
    }
    // Rows above the first insertion keep their numbers, while those from there on have moved down
    // or are new. Starting at the first entry relies on the insertions being in ascending order.
    for (int row = int(insertions.first().first); row < items_.size(); ++row)
        rows_.insert(items_.at(row), row);
}

void VelkMusicTrackListModel::refreshTracks(const QList<MusicTrackId>& ids)
{
    QList<int> rows;
    for (const MusicTrackId& id : ids) {
        // Dropped even for a track that is not listed, so the next paint decodes the artwork as
        // the library has it now.
        artwork_.remove(id);
        if (const int row = rowOf(id); row >= 0)
            rows.append(row);
    }
    // An empty role list tells views that any role may have changed.
    emitRowsChanged(rows, {});
}

void VelkMusicTrackListModel::refreshSelection(const QList<MusicTrackId>& items)
{
    QSet<MusicTrackId> now(items.cbegin(), items.cend());
    QList<int> rows;
    // Only tracks whose state differs are gathered: going from A and B to B and C yields the rows
    // of C and A, leaving B out. A track that is not listed adds -1, which emitRowsChanged skips.
    for (const MusicTrackId& id : now) {
        if (!selected_.contains(id))
            rows.append(rowOf(id));
    }
    for (const MusicTrackId& id : std::as_const(selected_)) {
        if (!now.contains(id))
            rows.append(rowOf(id));
    }
    // The new set must be in place before the signal, because views answer it by asking data() for
    // isSelectedRole.
    selected_ = std::move(now);
    emitRowsChanged(rows, {isSelectedRole});
}

void VelkMusicTrackListModel::emitRowsChanged(const QList<int>& rows, const QList<int>& roles)
{
    // One signal for the span of the rows: a batch of details mostly covers
    // the rows on screen, which lie together.
    int first = -1, last = -1;
    // Rows 7, -1 and 3 give first 3 and last 7, so rows 4 to 6 are announced too, which costs no
    // more than a redraw.
    for (int row : rows) {
        if (row < 0)
            continue;
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    }
    if (first >= 0)
        emit dataChanged(index(first), index(last), roles);
}

QPixmap VelkMusicTrackListModel::artworkFor(const MusicTrack& track) const
{
    // A picture made earlier still shows when the library has since let go
    // of the bytes to save memory.
    if (const QPixmap* made = artwork_.object(track.id))
        return *made;
    // Nothing is cached for a track without bytes, so its picture can still be made once the
    // library has read them.
    if (track.artwork.isEmpty())
        return {};
    const QPixmap picture = QPixmap::fromImage(CoverThumbnail::decode(track.artwork, artworkPixels));
    // The cache owns this pixmap and may delete it to make room, hence the separate copy returned,
    // which shares its pixels. Each entry has the default cost of 1, so the cache's limit counts
    // pictures and not bytes.
    artwork_.insert(track.id, new QPixmap(picture));
    return picture;
}
