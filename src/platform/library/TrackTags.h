#pragma once

#include <QByteArray>
#include <QString>

// What a track's file says about itself.
struct TrackTags
{
    // Empty when the file has no title tag.
    QString title;
    // Milliseconds; 0 when unknown.
    quint64 totalTime = 0;
    // The front cover, else the first picture; empty when there is none.
    QByteArray artwork;
    // Whether the file could be read as audio at all.
    bool readable = false;

    // Reads the file with TagLib. Blocking: call it off the main thread. A file
    // that is missing, unreadable or not audio gives an unreadable result,
    // never a failure.
    static TrackTags read(const QString& path);
};
