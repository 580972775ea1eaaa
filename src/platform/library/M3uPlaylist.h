#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One entry of an M3U playlist, as written.
struct M3uEntry
{
    // The entry line, trimmed: a path, a file URL, a stream address.
    QString target;
    // The title of the #EXTINF line before it; empty when there is none.
    QString title;
    // The #EXTINF duration in milliseconds; nothing when absent, unknown (-1)
    // or not a number.
    std::optional<quint64> duration;
};

// Reads M3U and M3U8 playlists as the programs that write them do, not as the
// format says they should: any encoding a playlist is met in, any line end,
// with or without the #EXTM3U header.
namespace M3uPlaylist {

// The file's text: UTF-8 or UTF-16 by its byte-order mark; without one UTF-8
// when the bytes are valid UTF-8, else Latin-1 (which every byte string is).
QString decodeText(const QByteArray& bytes);

// The entries in order. Comment lines and other directives are passed over;
// an #EXTINF line gives its title and duration to the next entry only.
QList<M3uEntry> parse(const QByteArray& bytes);

} // namespace M3uPlaylist
