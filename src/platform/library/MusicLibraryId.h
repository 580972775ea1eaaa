#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

// The identity of a track or playlist in the music library. It comes from the
// item's canonical path (or, for an entry that is no local file, from the
// entry's own text), so it stays the same from one run to the next and two
// routes to one file give one identifier. Equality of items is equality of
// their identifiers. The tag keeps track and playlist identifiers apart.
template <typename Tag>
class MusicLibraryId
{
public:
    MusicLibraryId() = default;
    explicit MusicLibraryId(QString key) : key_(std::move(key)) {}

    const QString& key() const { return key_; }
    bool isNull() const { return key_.isEmpty(); }

    friend bool operator==(const MusicLibraryId&, const MusicLibraryId&) = default;
    friend size_t qHash(const MusicLibraryId& id, size_t seed = 0) noexcept { return qHash(id.key_, seed); }

private:
    QString key_;
};

struct MusicTrackTag;
struct MusicPlaylistTag;
using MusicTrackId = MusicLibraryId<MusicTrackTag>;
using MusicPlaylistId = MusicLibraryId<MusicPlaylistTag>;

template <typename Tag>
struct std::hash<MusicLibraryId<Tag>>
{
    size_t operator()(const MusicLibraryId<Tag>& id) const noexcept { return qHash(id); }
};
