#pragma once

#include "platform/library/MusicLibraryInsertion.h"
#include "platform/library/MusicTrack.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>

class MusicLibrary;
class VelkMusicLibrary;

// The tracks the browser lists, one row each, for a list view: a row is cheap
// until it is drawn, so the whole library (tens of thousands of tracks) lists
// at once. What a row shows is asked of the library when it is drawn; rows
// are redrawn when the library reports new details of their tracks and when
// the selection changes. A new playlist gives a new set of rows; tracks that
// arrive while the library is read are inserted in their places.
class VelkMusicTrackListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // The MusicTrack as the library knows it now.
        trackRole = Qt::UserRole + 1,
        // Whether the track is among the chosen ones.
        isSelectedRole,
        // The track's length as its row shows it.
        durationTextRole,
        // The artwork made small for the row; a null pixmap when the track has
        // none (yet) or it is not a picture.
        artworkRole,
    };

    // The side, in pixels, of the artwork pictures the model hands out; rows
    // draw them smaller, which keeps them sharp on dense screens.
    static constexpr int artworkPixels = 46;

    explicit VelkMusicTrackListModel(VelkMusicLibrary* library, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The tracks listed, in row order.
    const QList<MusicTrackId>& items() const;
    MusicTrackId itemAt(int row) const;
    // The row of a track; -1 when it is not listed.
    int rowOf(const MusicTrackId& id) const;

    // The library whose tracks are listed; null while none is open.
    MusicLibrary* library() const;

private:
    void reload();
    void insertTracks(const MusicLibraryInsertions& insertions);
    void refreshTracks(const QList<MusicTrackId>& ids);
    void refreshSelection(const QList<MusicTrackId>& items);
    void emitRowsChanged(const QList<int>& rows, const QList<int>& roles);
    QPixmap artworkFor(const MusicTrack& track) const;

    QPointer<VelkMusicLibrary> vm_;
    QPointer<MusicLibrary> library_;
    // What the rows were made from: the playlist shown, or the whole library.
    std::optional<MusicPlaylistId> listedPlaylist_;
    QList<MusicTrackId> items_;
    QHash<MusicTrackId, int> rows_;
    QSet<MusicTrackId> selected_;
    // Pictures already made small; a null pixmap remembers bytes that are no
    // picture, so they are not decoded again at every repaint.
    mutable QCache<MusicTrackId, QPixmap> artwork_;
};
