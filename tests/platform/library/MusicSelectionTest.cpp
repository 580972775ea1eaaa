/*
 * Checks how a click changes a track selection, which file locations a confirmed selection yields,
 * and how a length in milliseconds is written as minutes and seconds. Tracks are named by short
 * words: id() and ids() turn these into track ids, track() builds whole tracks on the same ids,
 * and shown() turns a selection back into text. ScriptedAccess stands in for the bookmark service
 * in the confirmation test, which reads its record of questions afterwards.
 */
#include "platform/BookmarkService.h"
#include "platform/library/MusicDurationText.h"
#include "platform/library/MusicSelection.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

namespace {

// Puts a short name into a file path, so "a" becomes "/music/a.mp3"; shown() takes the same path
// apart again.
MusicTrackId id(const char* name)
{
    return MusicTrackId(QStringLiteral("/music/") + name + ".mp3");
}

QList<MusicTrackId> ids(std::initializer_list<const char*> names)
{
    QList<MusicTrackId> result;
    for (const char* name : names)
        result.append(id(name));
    return result;
}

std::string shown(const QList<MusicTrackId>& selection)
{
    QStringList names;
    // The last part after a slash, cut at its first dot, gives the short name back: "/music/a.mp3"
    // to "a.mp3" to "a". A name used here must therefore hold neither slash nor dot.
    for (const MusicTrackId& each : selection)
        names.append(each.key().section(u'/', -1).section(u'.', 0, 0));
    return QStringLiteral("[%1]").arg(names.join(u',')).toStdString();
}

TEST(MusicSelection, ClicksFollowTheModifiersAndWhetherSeveralTracksMayBeChosen)
{
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
    constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    struct Case
    {
        std::initializer_list<const char*> before;
        const char* clicked;
        bool multiple;
        Qt::KeyboardModifiers modifiers;
        std::initializer_list<const char*> after;
    };
    // The expected lists are in order of selection, not sorted: adding "b" to c, a gives c, a, b.
    // Shift toggles one track just as Ctrl does and spans no range, so Shift on "a" in a, b leaves
    // b. Toggling off the last selected track leaves an empty selection.
    const Case cases[] = {
        {{}, "a", false, none, {"a"}},
        {{}, "a", true, ctrl, {"a"}},
        {{"a"}, "b", true, none, {"b"}},
        {{"a"}, "b", true, ctrl, {"a", "b"}},
        {{"a"}, "b", true, shift, {"a", "b"}},
        {{"c", "a"}, "b", true, ctrl | shift, {"c", "a", "b"}},
        {{"a", "b", "c"}, "b", true, ctrl, {"a", "c"}},
        {{"a", "b"}, "a", true, shift, {"b"}},
        {{"a"}, "a", true, ctrl, {}},
        // A plain click on a selected track keeps the whole selection.
        {{"a", "b"}, "b", true, none, {"a", "b"}},
        {{"a", "b"}, "a", false, none, {"a", "b"}},
        // Without multiple selection the modifiers mean nothing.
        {{"a"}, "b", false, ctrl, {"b"}},
        {{"a"}, "b", false, shift, {"b"}},
        {{"a", "b"}, "a", false, ctrl, {"a", "b"}},
        {{"a", "b"}, "c", false, ctrl, {"c"}},
        // Other keys do not toggle.
        {{"a"}, "b", true, Qt::AltModifier, {"b"}},
        {{"a"}, "b", true, Qt::MetaModifier, {"b"}},
        {{"a"}, "b", true, Qt::AltModifier | Qt::ControlModifier, {"a", "b"}},
    };
    for (const Case& c : cases) {
        const QList<MusicTrackId> before = ids(c.before);
        SCOPED_TRACE(testing::Message() << shown(before) << " click " << c.clicked
                                        << (c.multiple ? " multiple" : " single") << " modifiers "
                                        << c.modifiers.toInt());
        // Both sides are compared as text, so a failure prints short names in order, such as
        // [a,b], in place of full ids.
        EXPECT_EQ(shown(MusicSelection::afterClick(before, id(c.clicked), c.multiple, c.modifiers)),
                  shown(ids(c.after)));
    }
}

// Grants access to every file but those it was told to refuse, and remembers
// what it was asked.
class ScriptedAccess final : public BookmarkService
{
public:
    std::optional<QByteArray> makeBookmarkData(const QUrl&, Options, QString*) override { return std::nullopt; }
    std::optional<Resolved> resolveBookmarkData(const QByteArray&, Options, QString*) override { return std::nullopt; }
    bool startAccessing(const QUrl& url) override
    {
        // The question is recorded before it is answered, so refused files appear in asked too.
        asked.append(url);
        return !refused.contains(url);
    }
    // Keeps what was released, so that the test can tell that access handed out with the locations
    // has not been ended.
    void stopAccessing(const QUrl& url) override { stopped.append(url); }

    QSet<QUrl> refused;
    QList<QUrl> asked;
    QList<QUrl> stopped;
};

MusicTrack track(const char* name, bool hasFile = true)
{
    MusicTrack result;
    result.id = id(name);
    result.title = name;
    // Without a file the location stays unset, which is how the tests make a track that has
    // nothing to open.
    if (hasFile)
        result.location = QUrl::fromLocalFile(result.id.key());
    return result;
}

TEST(MusicSelection, ConfirmHandsBackTheFilesInTheOrderOfSelectionLeavingOutWhatCannotBeOpened)
{
    ScriptedAccess access;
    const MusicTrack stream = track("stream", false);
    const MusicTrack refused = track("refused");
    // The refusal is by URL, so it must be the very location the track carries.
    access.refused.insert(*refused.location);
    const MusicTrack last = track("z"), first = track("a"), middle = track("m");

    // The order z, a, m is deliberately not alphabetical, and the two tracks to be left out stand
    // between the others, so both sorting and stopping at the first failure would show.
    const QList<QUrl> urls = MusicSelection::confirmedLocations({last, stream, first, refused, middle}, access);
    EXPECT_EQ(urls, QList<QUrl>({*last.location, *first.location, *middle.location}));
    // The stream is missing here because it has no location to ask about, while the refused file
    // was asked for and then dropped.
    EXPECT_EQ(access.asked, QList<QUrl>({*last.location, *first.location, *refused.location, *middle.location}));
    // Access stays open for the files handed back; ending it here would take it from the caller.
    EXPECT_TRUE(access.stopped.isEmpty());

    EXPECT_TRUE(MusicSelection::confirmedLocations({stream, refused}, access).isEmpty());
    EXPECT_TRUE(MusicSelection::confirmedLocations({}, access).isEmpty());
}

TEST(MusicDurationText, WholeMinutesAndSecondsCutToTheSecond)
{
    // Milliseconds are cut, not rounded: 61500 gives 1:01. Minutes never roll over into hours, so
    // 3725 s is 62 times 60 plus 5, or 62:05. The largest value is 18446744073709551 whole
    // seconds, which leaves 51 after 307445734561825 minutes, and shows that nothing overflows on
    // the way.
    const std::pair<quint64, const char*> cases[] = {
        {0, "0:00"},
        {999, "0:00"},
        {59'999, "0:59"},
        {60'000, "1:00"},
        {61'500, "1:01"},
        {600'000, "10:00"},
        {3'599'999, "59:59"},
        {3'725'000, "62:05"},
        {36'000'000, "600:00"},
        {std::numeric_limits<quint64>::max(), "307445734561825:51"},
    };
    for (const auto& [milliseconds, text] : cases)
        EXPECT_EQ(musicDurationText(milliseconds).toStdString(), text) << milliseconds;
}

} // namespace
