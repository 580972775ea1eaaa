/*
 * Exercises a list of recently used files that is kept as a JSON array under one key of a
 * key-value store. For each test the fixture puts a counting store in front of the shared settings
 * store and a fake in place of the bookmark service, and takes both out again afterwards. Tests
 * seed bytes directly in the settings store before they construct a list, so the counter sees only
 * what the list itself writes. They then change the list and compare its addresses, the stored
 * bytes, the number of writes and, in places, the change signals.
 */
#include "services/documents/VelkRecentFiles.h"

#include "core/UuidText.h"
#include "support/CountingKeyValueStore.h"
#include "support/FakeBookmarkService.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using halyard::test::settingsStore;

// The fixture cleans up this key only; a test that stores under another key has to remove that one
// itself.
const QString key = QStringLiteral("recent_files_test");

class VelkRecentFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A list constructed on this key reads what is stored there, so leftovers of an earlier
        // run have to go first.
        settingsStore().remove(key);
        // Both standards become pointers to members of this fixture, so TearDown has to replace
        // them before the fixture is destroyed.
        KeyValueStore::setStandard(&store);
        BookmarkService::setStandard(&bookmarks);
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown, so the
        // standards set above are put back.
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        BookmarkService::setStandard(nullptr);
        KeyValueStore::setStandard(&settingsStore());
        settingsStore().remove(key);
    }

    // A file that exists, in the test's folder.
    QUrl existing(const QString& name, const QByteArray& content = "x")
    {
        // Opening for writing truncates, so a second call with the same name gives the same
        // address again; tests rely on that when they call this for an expected value. The local
        // QFile closes the file when it goes out of scope.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QUrl::fromLocalFile(file.fileName());
    }
    // A file that does not exist.
    QUrl missing(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    // An absent key reads as empty bytes, which is distinct from the "[]" of an emptied list.
    QByteArray stored() const { return settingsStore().data(key).value_or(QByteArray()); }
    // Goes past the counting store, so seeding does not change writes().
    void setStored(const QByteArray& bytes) { settingsStore().setData(key, bytes); }
    // The count runs from the start of the test and covers this key only.
    int writes() const { return store.writeCount(key); }

    // A stored entry as the list writes it.
    static QJsonObject entry(const QUrl& url, const QByteArray& bookmarkData, double lastAccessed = 795276300.5,
                             const QString& id = QStringLiteral("6F1C3C2E-3A6B-4F4E-9C1D-2B7A8E5D4C31"))
    {
        // The default id and time suit a list of one; tests that store several valid entries pass
        // a fresh id for each.
        return QJsonObject{{"id", id},
                           {"bookmark", QJsonObject{{"bookmarkData", Json::base64(bookmarkData)}, {"url", Json::url(url)}}},
                           {"lastAccessed", lastAccessed}};
    }
    // Indented text lets a byte comparison also reveal a list that was saved again in another
    // layout.
    static QByteArray pretty(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Indented); }

    QTemporaryDir folder;
    CountingKeyValueStore store{settingsStore()};
    FakeBookmarkService bookmarks;
};

TEST_F(VelkRecentFilesTest, AddingPutsTheFileOnTopOnceWithANewEntry)
{
    const QUrl a = existing("a.mp3");
    const QUrl b = existing("b.mp3");
    VelkRecentFiles recent(200, key);
    recent.add(a);
    // Held by value, because the entry for this file is replaced below.
    const VelkRecentItem first = recent.list().items().first();
    recent.add(b);
    recent.add(a);

    EXPECT_EQ(recent.urls(), (QList<QUrl>{a, b}));
    const VelkRecentItem again = recent.list().items().first();
    // Adding a listed file again makes a new entry instead of moving the old one, so an id kept
    // from before no longer matches.
    EXPECT_NE(again.id(), first.id());
    // Equality is allowed because the clock may not have advanced between the two calls.
    EXPECT_GE(again.lastAccessed(), first.lastAccessed());
    EXPECT_EQ(writes(), 3);

    // What was stored reads back as the same list.
    VelkRecentFiles reread(200, key);
    EXPECT_EQ(reread.list().items(), recent.list().items());
}

TEST_F(VelkRecentFilesTest, AddingPastTheMaximumDropsTheOldestEntryOnly)
{
    // With room for three, adding a, b, c and d leaves d, c, b.
    VelkRecentFiles recent(3, key);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
        recent.add(existing(name));
    EXPECT_EQ(recent.urls(), (QList<QUrl>{existing("d.mp3"), existing("c.mp3"), existing("b.mp3")}));

    // A stored list longer than the maximum is read whole and keeps its length.
    QJsonArray five;
    // Five entries against a maximum of three.
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"})
        five.append(entry(existing(name), FakeBookmarkService::dataFor(existing(name)), 1.0, UuidText::toText(QUuid::createUuid())));
    setStored(Json::toText(five));
    VelkRecentFiles longer(3, key);
    EXPECT_EQ(longer.list().count(), 5);
    // The maximum does not cut the list down to three: one entry comes in and one falls off the
    // end, so 1 2 3 4 5 becomes new 1 2 3 4.
    longer.add(existing("new.mp3"));
    EXPECT_EQ(longer.list().count(), 5);
    EXPECT_EQ(longer.urls().first(), existing("new.mp3"));
    EXPECT_EQ(longer.urls().last(), existing("4.mp3"));
}

TEST_F(VelkRecentFilesTest, AddingSeveralFilesEndsAsAddingThemOneByOneWithOneSave)
{
    // The reference list saves under its own key, so its writes stay out of writes().
    const QString oneByOneKey = key + QStringLiteral("_one_by_one");
    QJsonArray five;
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"})
        five.append(entry(existing(name), FakeBookmarkService::dataFor(existing(name)), 1.0, UuidText::toText(QUuid::createUuid())));
    // An empty stored value means that the key is absent. The expected writes also serve as the
    // expected number of change signals.
    struct Case
    {
        const char* name;
        int maxCount;
        QByteArray stored;
        QList<QUrl> added;
        int expectedWrites;
    };
    // In the fourth row, adding a gives a 1 2 3 4 and adding b then gives b a 1 2 3, still five
    // entries. The last row has nothing to add and must neither save nor signal.
    const Case cases[] = {
        {"past the maximum", 3, {}, {existing("a.mp3"), existing("b.mp3"), existing("c.mp3"), existing("d.mp3")}, 1},
        {"a file twice", 200, {}, {existing("a.mp3"), existing("b.mp3"), existing("a.mp3")}, 1},
        {"a file already there", 200, Json::toText(five), {existing("3.mp3"), existing("a.mp3")}, 1},
        {"a stored list longer than the maximum", 3, Json::toText(five), {existing("a.mp3"), existing("b.mp3")}, 1},
        {"files of other machines among them", 200, {}, {QUrl("https://example.com/a.mp3"), existing("b.mp3"), QUrl()}, 1},
        {"no file of this machine", 200, Json::toText(five), {QUrl("https://example.com/a.mp3"), QUrl("a.mp3")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& storedKey : {key, oneByOneKey}) {
            if (c.stored.isEmpty())
                settingsStore().remove(storedKey);
            else
                settingsStore().setData(storedKey, c.stored);
        }
        VelkRecentFiles oneByOne(c.maxCount, oneByOneKey);
        for (const QUrl& url : c.added)
            oneByOne.add(url);
        // The counter runs on across the cases, so each one is measured as a difference.
        const int writesBefore = writes();
        VelkRecentFiles together(c.maxCount, key);
        QSignalSpy changes(&together.list(), &VelkListBase::itemsChanged);
        together.add(c.added);

        EXPECT_EQ(together.urls(), oneByOne.urls());
        EXPECT_EQ(writes() - writesBefore, c.expectedWrites);
        EXPECT_EQ(changes.count(), c.expectedWrites);
        // A fresh list on the same key sees only what was saved.
        EXPECT_EQ(VelkRecentFiles(c.maxCount, key).urls(), together.urls()) << "as stored";
    }
    settingsStore().remove(oneByOneKey);
}

TEST_F(VelkRecentFilesTest, TheStoredFormIsAJsonArrayOfEntries)
{
    // The space in the name takes the address through URL encoding and back.
    const QUrl song = existing("song one.mp3");
    const QJsonArray original{entry(song, FakeBookmarkService::dataFor(song))};
    setStored(Json::toText(original));

    VelkRecentFiles recent(200, key);
    ASSERT_EQ(recent.list().count(), 1);
    const VelkRecentItem item = recent.list().items().first();
    EXPECT_EQ(UuidText::toText(item.id()), QStringLiteral("6F1C3C2E-3A6B-4F4E-9C1D-2B7A8E5D4C31"));
    EXPECT_EQ(item.fileURL(), song);
    // The stored number counts seconds from 2001-01-01 UTC: 9204 days of 86400 seconds are
    // 795225600, and 14:05 adds 50700, which makes 795276300, with .5 as the 500 milliseconds.
    EXPECT_EQ(item.lastAccessed().toUTC().toString(Qt::ISODateWithMs), QStringLiteral("2026-03-15T14:05:00.500Z"));

    // Saving again writes the entry back as it was read.
    recent.remove(missing("not listed.mp3"));
    // Removing an unlisted file still saves, which is what triggers the rewrite. Comparing parsed
    // JSON ignores layout but covers each field of the entry.
    EXPECT_EQ(Json::fromText(stored()), QJsonValue(original));

    recent.clear();
    EXPECT_EQ(stored(), QByteArray("[]"));
}

TEST_F(VelkRecentFilesTest, UnreadableStoredDataReadsAsAnEmptyListAndIsKeptUntilTheNextChange)
{
    const QUrl song = existing("song.mp3");
    const QJsonObject good = entry(song, FakeBookmarkService::dataFor(song));
    QJsonObject badId = good;
    // QUuid's own text form has these braces; the stored form does not, and an id with them is
    // refused.
    badId.insert("id", "{6F1C3C2E-3A6B-4F4E-9C1D-2B7A8E5D4C31}");
    QJsonObject noDate = good;
    noDate.remove("lastAccessed");
    // Data that leads nowhere and a stored address that is not a file here.
    const QJsonObject lostBookmark = entry(QUrl("https://example.com/song.mp3"), "damaged");

    // The last three cases pair a good entry with a bad one: a single bad entry empties the whole
    // list.
    const QByteArray cases[] = {
        "not json",
        "{}",
        "\"text\"",
        "[1]",
        Json::toText(QJsonArray{good, badId}),
        Json::toText(QJsonArray{noDate, good}),
        Json::toText(QJsonArray{good, lostBookmark}),
    };
    for (const QByteArray& bad : cases) {
        SCOPED_TRACE(bad.constData());
        setStored(bad);
        const int before = writes();
        VelkRecentFiles recent(200, key);
        EXPECT_TRUE(recent.isEmpty());
        // Constructing the list must not write, or the unreadable bytes would be lost just by
        // looking.
        EXPECT_EQ(stored(), bad);
        EXPECT_EQ(writes(), before);

        recent.add(song);
        EXPECT_EQ(Json::asArray(Json::fromText(stored())).size(), 1);
    }
}

TEST_F(VelkRecentFilesTest, ValidateRemovesMissingFilesAndSavesOnlyWhenItDid)
{
    const QUrl here = existing("here.mp3");
    const QUrl gone = missing("gone.mp3");
    const QByteArray allPresent = pretty({entry(here, FakeBookmarkService::dataFor(here))});
    setStored(allPresent);
    {
        VelkRecentFiles recent(200, key);
        recent.validate();
        EXPECT_EQ(recent.urls(), (QList<QUrl>{here}));
        EXPECT_EQ(stored(), allPresent);
        // Seeding is not counted, so this total also holds for the second half of the test, where
        // the one save makes it 1.
        EXPECT_EQ(writes(), 0);
    }

    // The missing file stands both before and after the present one, so removal has to cope with
    // either end and with a repeated address.
    setStored(Json::toText(QJsonArray{entry(gone, FakeBookmarkService::dataFor(gone), 3.0, UuidText::toText(QUuid::createUuid())),
                                      entry(here, FakeBookmarkService::dataFor(here), 2.0, UuidText::toText(QUuid::createUuid())),
                                      entry(gone, FakeBookmarkService::dataFor(gone), 1.0, UuidText::toText(QUuid::createUuid()))}));
    VelkRecentFiles recent(200, key);
    // Reading does not check whether files exist; that is left to validate().
    ASSERT_EQ(recent.list().count(), 3);
    recent.validate();
    EXPECT_EQ(recent.urls(), (QList<QUrl>{here}));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(Json::asArray(Json::fromText(stored())).size(), 1);
}

TEST_F(VelkRecentFilesTest, RemovingAndClearingAlwaysSave)
{
    const QUrl a = existing("a.mp3");
    VelkRecentFiles recent(200, key);
    recent.add(a);
    recent.remove(missing("never added.mp3"));
    // One save for the add and one for the removal that found nothing.
    EXPECT_EQ(writes(), 2);
    EXPECT_EQ(recent.urls(), (QList<QUrl>{a}));
    recent.remove(a);
    EXPECT_TRUE(recent.isEmpty());
    EXPECT_EQ(stored(), QByteArray("[]"));
    recent.clear();
    // Clearing an already empty list is the fourth save.
    EXPECT_EQ(writes(), 4);
}

TEST_F(VelkRecentFilesTest, OnlyFilesOfThisMachineAreAdded)
{
    VelkRecentFiles recent(200, key);
    QSignalSpy changes(&recent.list(), &VelkListBase::itemsChanged);
    // The second address has the file scheme but names a host, so the scheme alone does not
    // decide. The third has no scheme at all.
    for (const QUrl& url : {QUrl("https://example.com/a.mp3"), QUrl("file://server/share/a.mp3"), QUrl("a.mp3"), QUrl()})
        recent.add(url);
    EXPECT_TRUE(recent.isEmpty());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(writes(), 0);
}

TEST_F(VelkRecentFilesTest, AFileWithoutBookmarkDataIsKeptByItsPath)
{
    // Has to be set before the add, which is when the bookmark data are made.
    bookmarks.failMaking = true;
    const QUrl a = existing("a.mp3");
    VelkRecentFiles(200, key).add(a);
    EXPECT_EQ(Json::fromText(stored())[0]["bookmark"]["bookmarkData"], QJsonValue(""));
    // With empty bookmark data, the second list can find the file only by the stored address.
    EXPECT_EQ(VelkRecentFiles(200, key).urls(), (QList<QUrl>{a}));
}

TEST_F(VelkRecentFilesTest, FilteringKeepsMatchingTypesAndFilesOfUnknownType)
{
    const QMimeDatabase types;
    // The contents fit the extensions, so the type comes out the same whether it is judged by name
    // or by data.
    const QUrl song = existing("song.mp3", "ID3");
    const QUrl notes = existing("notes.txt", "plain words");
    const QUrl gone = missing("gone.wav");
    VelkRecentFiles recent(200, key);
    for (const QUrl& url : {song, notes, gone})
        recent.add(url);
    // Newest first: gone, notes, song.
    const QList<QMimeType> audio{types.mimeTypeForName("audio/mpeg"), types.mimeTypeForName("audio/flac")};

    // An absent maximum means no limit, whereas zero gives an empty result. An empty list of types
    // matches no known type, so only the missing file, whose type is unknown, remains.
    struct Case { QList<QMimeType> types; std::optional<qsizetype> max; QList<QUrl> expected; };
    const Case cases[] = {
        {audio, std::nullopt, {gone, song}},
        {audio, 1, {gone}},
        {audio, 0, {}},
        {{types.mimeTypeForName("text/plain")}, std::nullopt, {gone, notes}},
        {{}, std::nullopt, {gone}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recent.filtered(c.types, c.max), c.expected);
}

TEST_F(VelkRecentFilesTest, EntriesStartAccessWhenTheirFileIsRead)
{
    VelkRecentFiles recent(200, key);
    recent.add(existing("a.mp3"));
    // Neither adding a file nor, below, copying its entry out starts access.
    EXPECT_EQ(bookmarks.startAccessCount, 0);
    const VelkRecentItem item = recent.list().items().first();
    EXPECT_EQ(item.displayTitle(), QStringLiteral("a.mp3"));
    EXPECT_EQ(bookmarks.startAccessCount, 1);
    EXPECT_TRUE(item.bookmark()->isAccessing());
    item.fileURL();
    // Access is already running from the title above, so a second read does not start it again.
    EXPECT_EQ(bookmarks.startAccessCount, 1);
}

TEST_F(VelkRecentFilesTest, TheDescriptionGivesTheTimeInTheUsersShortFormats)
{
    // A default-constructed QLocale takes the current default, which is put back at the end
    // because it applies to the whole process.
    const QLocale before;
    // The time has no zone and is therefore local, so the expected hour is the same on any
    // machine.
    const VelkRecentItem item(QUuid::createUuid(), std::make_shared<VelkBookmark>(existing("a.mp3")),
                              QDateTime(QDate(2026, 3, 15), QTime(14, 5)));
    struct Case { QLocale locale; const char* expected; };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Last accessed 3/15/26 2:05 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "Last accessed 15.03.26 14:05"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        // Locale data differ in the separators between date and time.
        QString text = item.displayDescription();
        // Turns "3/15/26, 2:05 PM" into the expected text, also where the locale data put a narrow
        // no-break space (U+202F) before PM.
        text.replace(QStringLiteral(","), QString()).replace(QChar(0x202F), QLatin1Char(' '));
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    }
    QLocale::setDefault(before);
}

} // namespace
