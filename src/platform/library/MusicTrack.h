#pragma once

#include "platform/library/MusicLibraryId.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

// A track of the music library as the library knows it at the moment of asking.
// Its tags are read in the background: until then the title is the fallback
// name and the duration and artwork may be missing.
struct MusicTrack
{
    MusicTrackId id;
    // The tag's title, else the playlist's #EXTINF title, else the file name
    // without its extension (for an entry that is no file: its text).
    QString title;
    // Milliseconds; 0 when unknown.
    quint64 totalTime = 0;
    // The embedded picture as stored in the file (JPEG or PNG bytes); empty
    // when the track has none or it has not been read yet.
    QByteArray artwork;
    // The local file; nothing for a stream, a missing file or anything else
    // that is not a file on this machine.
    std::optional<QUrl> location;
    // Whether the file's tags have been read (or there is no file to read).
    bool detailsLoaded = false;

    // Tracks are the same track when their identifiers are equal, whatever is
    // known of them yet.
    friend bool operator==(const MusicTrack& a, const MusicTrack& b) { return a.id == b.id; }
};

Q_DECLARE_METATYPE(MusicTrack)
