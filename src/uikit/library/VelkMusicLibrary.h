#pragma once

#include "platform/library/MusicLibrary.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What the music-library browser shows and remembers: the opened library (or
// why it could not be opened), the playlist being looked at and the tracks
// chosen so far, in the order in which they were chosen.
//
// One instance, shared(), serves every browser sheet of the run, so the
// playlist and the chosen tracks are still there when the sheet is shown
// again. Main thread only, like the library it holds.
class VelkMusicLibrary : public QObject
{
    Q_OBJECT

public:
    // Opens the library at once (see loadLibrary()). Tests make their own
    // instance; the program uses shared().
    explicit VelkMusicLibrary(QObject* parent = nullptr);
    ~VelkMusicLibrary() override;

    // The instance of the run, made (and the library opened) on first use. It
    // lives until the application object goes away.
    static VelkMusicLibrary& shared();

    // The opened library; null when it could not be opened.
    MusicLibrary* library() const;
    // The playlist shown; nothing means the whole library ("All Music").
    const std::optional<MusicPlaylist>& selectedPlaylist() const;
    const QList<MusicTrackId>& selectedItems() const;
    // Why the library could not be opened; nothing when it was, or when no
    // reason was given (the sheet then offers to grant access).
    const std::optional<QString>& errorMessage() const;

    // Each setter announces every assignment, also of an unchanged value.
    void setLibrary(std::unique_ptr<MusicLibrary> library);
    void setSelectedPlaylist(const std::optional<MusicPlaylist>& playlist);
    void setSelectedItems(const QList<MusicTrackId>& items);
    void setErrorMessage(const std::optional<QString>& message);

    // The tracks the track list shows: the chosen playlist's, else the whole
    // library's, else none.
    QList<MusicTrackId> displayedItems() const;

signals:
    void libraryChanged();
    void selectedPlaylistChanged();
    void selectedItemsChanged(const QList<MusicTrackId>& items);
    void errorMessageChanged();

private:
    // Opens the user's library, once per instance. A failure with a reason
    // sets errorMessage; one without a reason sets neither field.
    void loadLibrary();

    std::unique_ptr<MusicLibrary> library_;
    std::optional<MusicPlaylist> selectedPlaylist_;
    QList<MusicTrackId> selectedItems_;
    std::optional<QString> errorMessage_;
};
