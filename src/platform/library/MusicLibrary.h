#pragma once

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
// A library is a main-thread object. Opening lists every track at once, with
// only what its name tells; titles from tags, durations and artwork are read
// when asked for with loadDetails(), off the main thread, and kept. Each time
// some arrive, tracksChanged() names the tracks that changed.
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

    // The tracks the library holds among the identifiers, in their order.
    QList<MusicTrack> tracks(const QList<MusicTrackId>& ids) const;

    // Opens the user's library, synchronously: the music folder unless another
    // opener is installed.
    static OpenResult open();
    // Installs the opener open() uses (tests install one that hands out a
    // fake); an empty one restores the music folder.
    static void setOpener(Opener opener);

signals:
    // Tracks whose details changed, on the main thread.
    void tracksChanged(const QList<MusicTrackId>& ids);
};
