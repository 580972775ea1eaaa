#pragma once

#include "platform/library/MusicLibrary.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What the music-library browser shows and remembers: the opened library (or
// why it could not be opened), whether its contents are still being read, the
// playlist being looked at and the tracks chosen so far, in the order in which
// they were chosen.
//
// One instance, shared(), serves every browser sheet of the run, so the
// playlist and the chosen tracks are still there when the sheet is shown
// again. Main thread only, like the library it holds.
//
// Opening never waits for the disk: the library comes at once and fills while
// isLoading is true. A browser closed meanwhile stops the reading
// (stopLoading()); the next one shown reads the library again
// (reopenIfCutShort()), keeping the playlist and the choice.
class VelkMusicLibrary : public QObject
{
    Q_OBJECT

public:
    // Starts opening the library at once (see loadLibrary()). Tests make
    // their own instance; the program uses shared().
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
    // Whether the library's tracks and playlists are still arriving.
    bool isLoading() const;

    // Each setter announces every assignment, also of an unchanged value. A
    // library set here is followed: isLoading tracks it, and a failure to read
    // it sets errorMessage and lets it go.
    void setLibrary(std::unique_ptr<MusicLibrary> library);
    void setSelectedPlaylist(const std::optional<MusicPlaylist>& playlist);
    void setSelectedItems(const QList<MusicTrackId>& items);
    void setErrorMessage(const std::optional<QString>& message);
    void setLoading(bool isLoading);

    // Stops reading the library, keeping what arrived (a browser closed
    // while it read).
    void stopLoading();
    // Opens the library again when its reading was cut short (a browser
    // shown after one closed while it read).
    void reopenIfCutShort();

    // The tracks the track list shows: the chosen playlist's, else the whole
    // library's, else none.
    QList<MusicTrackId> displayedItems() const;

signals:
    void libraryChanged();
    void selectedPlaylistChanged();
    void selectedItemsChanged(const QList<MusicTrackId>& items);
    void errorMessageChanged();
    void isLoadingChanged(bool isLoading);

private:
    // Opens the user's library: once per instance, and again only when its
    // reading was cut short. A failure with a reason, at once or once read,
    // sets errorMessage; one without a reason sets neither field.
    void loadLibrary();
    void showFailure(const QString& reason);

    std::unique_ptr<MusicLibrary> library_;
    std::optional<MusicPlaylist> selectedPlaylist_;
    QList<MusicTrackId> selectedItems_;
    std::optional<QString> errorMessage_;
    bool isLoading_ = false;
};
