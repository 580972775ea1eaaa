#pragma once

#include "platform/library/MusicLibraryInsertion.h"
#include "platform/library/MusicPlaylist.h"
#include "platform/library/MusicTrack.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The user's music library, read only: its playlists and tracks.
//
// A library is a main-thread object. Opening returns at once; the library's
// contents may then still be on their way (isLoading()): tracks and playlists
// come in batches, each put in its place in the library's order and announced
// by where it went, until loadingEnded(). A track comes with only what its
// name tells; titles from tags, durations and artwork are read when asked for
// with loadDetails(), off the main thread, and kept. Each time some arrive,
// tracksChanged() names the tracks that changed.
class MusicLibrary : public QObject
{
    Q_OBJECT

public:
    struct OpenResult
    {
        // The opened library, or nothing when it could not be opened.
        std::unique_ptr<MusicLibrary> library;
        // Why it could not be opened, as the user reads it; empty on success.
        QString errorDescription;
    };
    using Opener = std::function<OpenResult()>;

    using QObject::QObject;

    // Every playlist, in the library's order.
    virtual QList<MusicPlaylist> allPlaylists() const = 0;
    // Every track of the library, in the library's order. Tracks that only a
    // playlist names (streams, missing files, files elsewhere) are not among them.
    virtual QList<MusicTrackId> allMediaItems() const = 0;
    // What is known of the track now; nothing for an identifier the library
    // does not hold.
    virtual std::optional<MusicTrack> track(const MusicTrackId& id) const = 0;
    // Asks for the tags and artwork of the tracks, most wanted first (the rows
    // on screen, say). Returns at once; tracksChanged() follows for each track
    // once it is read. Tracks already read, and those without a file, are
    // left alone.
    virtual void loadDetails(const QList<MusicTrackId>& ids) = 0;

    // Whether more tracks or playlists may still arrive.
    virtual bool isLoading() const = 0;
    // Whether everything there was to read has arrived: false while loading,
    // and for good once stopLoading() cut the reading short.
    virtual bool isComplete() const = 0;
    // Stops reading the library's contents: what arrived stays, nothing more
    // arrives and nothing more is announced of it, loadingEnded() included.
    // Details asked for are still read.
    virtual void stopLoading() = 0;

    // The tracks the library holds among the identifiers, in their order.
    QList<MusicTrack> tracks(const QList<MusicTrackId>& ids) const;

    // Opens the user's library: the music folder unless another opener is
    // installed. Returns at once; a library whose reading fails later says so
    // with failed().
    static OpenResult open();
    // Installs the opener open() uses (tests install one that hands out a
    // fake); an empty one restores the music folder.
    static void setOpener(Opener opener);

signals:
    // Tracks whose details changed, on the main thread.
    void tracksChanged(const QList<MusicTrackId>& ids);
    // New tracks of the whole library (allMediaItems()) and new playlists
    // (allPlaylists()), by where they went.
    void mediaItemsInserted(const MusicLibraryInsertions& insertions);
    void playlistsInserted(const MusicLibraryInsertions& insertions);
    // The library could not be read at all, with why, as the user reads it.
    // loadingEnded() follows.
    void failed(const QString& reason);
    // Nothing more arrives; isLoading() is false from now on.
    void loadingEnded();
};
