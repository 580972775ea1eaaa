#pragma once

#include "platform/library/MusicLibraryInsertion.h"
#include "platform/library/MusicPlaylist.h"

#include <QAbstractListModel>
#include <QPointer>

#include <optional>

class MusicLibrary;
class VelkMusicLibrary;

// The browser's playlists: first "All Music", which stands for the whole
// library, then every playlist of the library in its order, those that arrive
// while the library is read inserted in their places. The row of the
// playlist being shown is the selected one.
class VelkMusicPlaylistListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        isSelectedRole = Qt::UserRole + 1,
    };

    explicit VelkMusicPlaylistListModel(VelkMusicLibrary* library, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // What a row stands for: nothing for "All Music".
    std::optional<MusicPlaylist> playlistAt(int row) const;

    static QString allMusicTitle();

private:
    void reload();
    void insertPlaylists(const MusicLibraryInsertions& insertions);

    QPointer<VelkMusicLibrary> vm_;
    QPointer<MusicLibrary> library_;
    QList<MusicPlaylist> playlists_;
};
