/*
 * Checks the two steps that turn the bytes of a playlist into something to play, without any files
 * on disk. M3uPlaylist::parse() decodes the bytes and gives entries with a target, a title and
 * perhaps a duration. PlaylistEntryTarget::resolve() then takes a target's text and the playlist's
 * folder and gives a local path, or none, and a name to show. Both are driven by tables, so a new
 * rule is mostly a new row.
 */
#include "platform/library/M3uPlaylist.h"
#include "platform/library/PlaylistEntryTarget.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

QByteArray encoded(const QString& text, const char* encoding)
{
    const QByteArray name(encoding);
    if (name == "utf-8")
        return text.toUtf8();
    // The mark is the UTF-8 byte order mark, which the parser must not take for a part of the
    // first line.
    if (name == "utf-8 with mark")
        return "\xEF\xBB\xBF" + text.toUtf8();
    // Nothing in these bytes names the encoding. An ö is the single byte F6, which is not valid
    // UTF-8, and that is the hint a reader has.
    if (name == "latin-1")
        return text.toLatin1();
    // Of the names used below only the two UTF-16 ones get here, and whatever is not utf-16le is
    // written as big endian. The mark at the start tells the reader the byte order.
    QStringEncoder encoder(name == "utf-16le" ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// Every way real programs write the same playlist reads as the same entries.
TEST(M3uPlaylist, ReadsTheSameEntriesWhateverTheEncodingLineEndsAndHeader)
{
    // The accented letters all exist in Latin-1, so that encoding loses nothing and can share the
    // expected entries.
    const QStringList lines = {
        "#EXTINF:215,Bj\u00F6rk - J\u00F3ga, live",
        "M\u00FCsik/Caf\u00E9 d\u00E9j\u00E0 vu.mp3",
        "# a comment between",
        "",
        "   ../Other/Plain.flac   ",
        "#EXTINF:-1,Radio \u00C9t\u00E9",
        "http://radio.example/live",
    };
    // Seconds become milliseconds, 215 giving 215000, and -1 gives no duration. The comment and
    // the blank line yield no entry, spaces around a path go, and a comma within a title stays.
    const QList<M3uEntry> expected = {
        {"M\u00FCsik/Caf\u00E9 d\u00E9j\u00E0 vu.mp3", "Bj\u00F6rk - J\u00F3ga, live", 215000},
        {"../Other/Plain.flac", "", std::nullopt},
        {"http://radio.example/live", "Radio \u00C9t\u00E9", std::nullopt},
    };

    for (const char* encoding : {"utf-8", "utf-8 with mark", "utf-16le", "utf-16be", "latin-1"}) {
        for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
            for (const bool header : {true, false}) {
                SCOPED_TRACE(testing::Message() << encoding << " line end " << QByteArray(lineEnd).toHex().constData()
                                                << (header ? " with header" : " without header"));
                // The last line has no line end, so the final entry has to be read without one.
                QString text = (header ? QStringLiteral("#EXTM3U") + lineEnd : QString()) + lines.join(lineEnd);
                const QList<M3uEntry> entries = M3uPlaylist::parse(encoded(text, encoding));
                ASSERT_EQ(entries.size(), expected.size());
                for (qsizetype i = 0; i < entries.size(); ++i) {
                    EXPECT_EQ(show(entries[i].target), show(expected[i].target));
                    EXPECT_EQ(show(entries[i].title), show(expected[i].title));
                    EXPECT_EQ(entries[i].duration, expected[i].duration);
                }
            }
        }
    }
}

TEST(M3uPlaylist, ExtinfGivesTitleAndDurationToTheNextEntryOnly)
{
    struct Case
    {
        const char* info;
        const char* title;
        std::optional<quint64> duration;
    };
    // The title starts after the first comma outside quotation marks, so the one in "A, B" does
    // not count, and later commas belong to the title. 12.5 gives 12500 ms. Zero, a negative
    // number, a word and 1e400, which is beyond a double, leave the duration empty but keep the
    // title.
    const Case cases[] = {
        {"#EXTINF:123,Artist - Title", "Artist - Title", 123000},
        {"#EXTINF:-1,One, two, three", "One, two, three", std::nullopt},
        {"#EXTINF:12.5,Half", "Half", 12500},
        {"#EXTINF:0,Nothing long", "Nothing long", std::nullopt},
        {"#EXTINF:-1 tvg-name=\"A, B\" group-title=\"News\",Channel, One", "Channel, One", std::nullopt},
        {"#EXTINF:200 tvg-id=\"x\",", "", 200000},
        {"#EXTINF:abc,Not a number", "Not a number", std::nullopt},
        {"#EXTINF:1e400,Too long", "Too long", std::nullopt},
        {"#EXTINF:300", "", 300000},
        {"#extinf:7,Lower case", "Lower case", 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        // The other directive in between must not use up the title and duration waiting for
        // first.mp3, and second.mp3 must not inherit them.
        const QByteArray playlist = QByteArray(c.info) + "\n#EXTGRP:Group\nfirst.mp3\nsecond.mp3\n";
        const QList<M3uEntry> entries = M3uPlaylist::parse(playlist);
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(show(entries[0].title), c.title);
        EXPECT_EQ(entries[0].duration, c.duration);
        EXPECT_TRUE(entries[1].title.isEmpty());
        EXPECT_FALSE(entries[1].duration);
    }
}

TEST(M3uPlaylist, EmptyAndHeaderOnlyPlaylistsHaveNoEntries)
{
    // The last one has a title and a duration, but no entry follows to take them, so nothing comes
    // of it.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("#EXTM3U\r\n"),
                                    QByteArray("\n\n  \r\n"), QByteArray("#EXTM3U\n#EXTINF:10,Dangling\n")}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_TRUE(M3uPlaylist::parse(bytes).isEmpty());
    }
}

TEST(PlaylistEntryTarget, ReadsPathsUrlsAndAddressesRelativeToThePlaylist)
{
    struct Case
    {
        QString text;
        QString localPath; // empty: not a file here
        QString displayName;
    };
    const QString folder = QStringLiteral("/music/lists");
    // Paths are cleaned against the folder, and climbing past the root stops there: four steps up
    // from /music/lists give /outside.ogg. Backslashes separate folders, but drive letters and
    // server names lead to no local file. In file URLs %E9 alone is not UTF-8 and is read as
    // Latin-1. Web addresses are shown whole, other targets by name without the extension.
    const Case cases[] = {
        {"song.mp3", "/music/lists/song.mp3", "song"},
        {"../Album/01. Track.name.flac", "/music/Album/01. Track.name.flac", "01. Track.name"},
        {"./a/../b.mp3", "/music/lists/b.mp3", "b"},
        {"../../../../outside.ogg", "/outside.ogg", "outside"},
        {"/srv/share/x.ogg", "/srv/share/x.ogg", "x"},
        {"..\\Album\\Song.mp3", "/music/Album/Song.mp3", "Song"},
        {"Sub\\Dir\\Song.mp3", "/music/lists/Sub/Dir/Song.mp3", "Song"},
        {"C:\\Users\\me\\Music\\Song.mp3", "", "Song"},
        {"c:/Music/Other.mp3", "", "Other"},
        {"\\\\server\\share\\Net.mp3", "", "Net"},
        {"file:///music/a%20b/caf%C3%A9.mp3", "/music/a b/caf\u00E9.mp3", "caf\u00E9"},
        {"file:///music/caf%E9.mp3", "/music/caf\u00E9.mp3", "caf\u00E9"},
        {"file://localhost/music/x.mp3", "/music/x.mp3", "x"},
        {"FILE:///music/Upper.mp3", "/music/Upper.mp3", "Upper"},
        {"file:/music/one%2Cslash.mp3", "/music/one,slash.mp3", "one,slash"},
        {"file:relative.mp3", "/music/lists/relative.mp3", "relative"},
        {"file:///music/with%23hash.mp3", "/music/with#hash.mp3", "with#hash"},
        {"file://server/share/x.mp3", "", "x"},
        {"file:///C:/Music/Win.mp3", "", "Win"},
        {"http://radio.example/stream", "", "http://radio.example/stream"},
        {"https://example.com/a.mp3?x=1", "", "https://example.com/a.mp3?x=1"},
        {"rtsp://camera.local/live", "", "rtsp://camera.local/live"},
        {"Live: Tokyo.mp3", "", "Live: Tokyo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.text));
        const PlaylistEntryTarget target = PlaylistEntryTarget::resolve(c.text, folder);
        EXPECT_EQ(show(target.localPath), show(c.localPath));
        // An empty local path and isLocal() have to agree, whichever of the two a caller asks.
        EXPECT_EQ(target.isLocal(), !c.localPath.isEmpty());
        EXPECT_EQ(show(target.displayName), show(c.displayName));
    }
}

} // namespace
