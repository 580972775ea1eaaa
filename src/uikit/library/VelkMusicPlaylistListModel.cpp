/*
 * Keeps a copy of the library's playlists and shows it one row lower, since row 0 stands for the
 * whole library. A change of library replaces the copy inside a model reset, while playlists that
 * arrive later are put in range by range. Which row is selected is not stored but worked out from
 * the view model at each request, so a new choice only needs a repaint signal.
 */
#include "uikit/library/VelkMusicPlaylistListModel.h"

#include "uikit/library/VelkMusicLibrary.h"

VelkMusicPlaylistListModel::VelkMusicPlaylistListModel(VelkMusicLibrary* library, QObject* parent)
    : QAbstractListModel(parent)
    , vm_(library)
{
    connect(library, &VelkMusicLibrary::libraryChanged, this, &VelkMusicPlaylistListModel::reload);
    // The previously shown playlist is not known here, so the whole span is announced and both the
    // old and the new row get redrawn.
    connect(library, &VelkMusicLibrary::selectedPlaylistChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {isSelectedRole});
    });
    reload();
}

int VelkMusicPlaylistListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(playlists_.size()) + 1;
}

QVariant VelkMusicPlaylistListModel::data(const QModelIndex& index, int role) const
{
    // A row equal to the list's size is still valid because of the extra first row: three
    // playlists make rows 0 to 3.
    if (!index.isValid() || index.row() > playlists_.size())
        return {};
    const std::optional<MusicPlaylist> playlist = playlistAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return playlist ? playlist->name : allMusicTitle();
    case isSelectedRole: {
        const std::optional<MusicPlaylist> shown = vm_ ? vm_->selectedPlaylist() : std::nullopt;
        // Row 0 has no playlist, so it counts as selected exactly when none is chosen.
        return playlist ? shown == playlist : !shown;
    }
    default:
        return {};
    }
}

std::optional<MusicPlaylist> VelkMusicPlaylistListModel::playlistAt(int row) const
{
    if (row <= 0 || row > playlists_.size())
        return std::nullopt;
    return playlists_.at(row - 1);
}

QString VelkMusicPlaylistListModel::allMusicTitle()
{
    // Shown as it stands, like the playlists' names.
    return QStringLiteral("All Music");
}

void VelkMusicPlaylistListModel::reload()
{
    beginResetModel();
    // The disconnect must come before the pointer moves on; reloading with the same library would
    // otherwise connect twice and insert each batch twice.
    if (library_)
        disconnect(library_, nullptr, this, nullptr);
    library_ = vm_ ? vm_->library() : nullptr;
    if (library_)
        connect(library_, &MusicLibrary::playlistsInserted, this, &VelkMusicPlaylistListModel::insertPlaylists);
    playlists_ = library_ ? library_->allPlaylists() : QList<MusicPlaylist>();
    endResetModel();
}

void VelkMusicPlaylistListModel::insertPlaylists(const MusicLibraryInsertions& insertions)
{
    if (!library_)
        return;
    const QList<MusicPlaylist> now = library_->allPlaylists();
    // Row 0 is "All Music".
    for (const MusicLibraryInsertion& insertion : insertions) {
        // The last row is inclusive and everything sits one lower: first 2 with count 3 becomes
        // rows 3 to 5.
        beginInsertRows(QModelIndex(), int(insertion.first + 1), int(insertion.first + insertion.count));
        makeInsertion(playlists_, now, insertion);
        endInsertRows();
    }
}
