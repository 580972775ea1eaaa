/*
 * Checks how an output folder is restored from the settings, written back, announced, validated
 * and used to name files. The tests use real folders below a temporary directory and mostly real
 * bookmark bytes; one swaps in a fake bookmark service to refuse access. The settings store is
 * shared by the whole process, so each test has to leave its keys empty for the next. Expected
 * bytes are put in and looked up directly in that store, while the code under test goes through a
 * counting wrapper, so the counts show only its own reads and writes.
 */
#include "services/documents/VelkOutputFolder.h"

#include "core/VelkBookmark.h"
#include "platform/LocalBookmarkService.h"
#include "support/CountingKeyValueStore.h"
#include "support/FakeBookmarkService.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using halyard::test::settingsStore;

// The converter's keys: the current one and the one older versions wrote.
const QString storageKey = QStringLiteral("output_transcoding_media_folder");
const QString legacyKey = QStringLiteral("user_select_url_key");

class VelkOutputFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetStoredFolders();
        // The wrapper forwards to the same settings store that the helpers use, so values set by a
        // test are visible to the code under test.
        KeyValueStore::setStandard(&store);
        ASSERT_TRUE(root.isValid());
    }
    void TearDown() override
    {
        // The counting store is a member of the fixture and dies with it, so the standard store
        // must stop pointing at it here.
        KeyValueStore::setStandard(&settingsStore());
        forgetStoredFolders();
    }
    static void forgetStoredFolders()
    {
        settingsStore().remove(storageKey);
        settingsStore().remove(legacyKey);
    }

    // Creates the folder as well as naming it, because a bookmark is made from a folder that
    // exists. Asking again for the same name gives the same URL.
    QUrl folder(const QString& name) const
    {
        QDir(root.path()).mkpath(name);
        return QUrl::fromLocalFile(QDir(root.path()).filePath(name));
    }

    // The stored forms.
    static QByteArray json(const QUrl& url) { return Json::toText(VelkBookmark(url).toJson()); }
    // The bookmark bytes alone, without the JSON object around them that json() produces.
    static QByteArray plain(const QUrl& url)
    {
        return LocalBookmarkService().makeBookmarkData(url, BookmarkService::Options::withSecurityScope).value();
    }
    // A stored form made while the folder existed; the folder is gone now.
    QByteArray ofGoneFolder(const QString& name, QByteArray (*form)(const QUrl&)) const
    {
        const QUrl url = folder(name);
        // The bytes must be taken before the removal below, while there is still a folder to
        // bookmark.
        const QByteArray bytes = form(url);
        QDir(url.toLocalFile()).removeRecursively();
        return bytes;
    }

    // Both helpers bypass the counting store, so preparing or inspecting a value never changes a
    // count.
    std::optional<QByteArray> stored(const QString& key) const { return settingsStore().data(key); }
    void setStored(const QString& key, const QByteArray& bytes) { settingsStore().setData(key, bytes); }

    QTemporaryDir root;
    CountingKeyValueStore store{settingsStore()};
};

TEST_F(VelkOutputFolderTest, RestoresTheCurrentKeyFirstAndTakesOverTheOlderOne)
{
    const QUrl current = folder("current");
    const QUrl older = folder("older");
    // Opening for writing is enough to create the empty file; the temporary QFile closes it at the
    // end of the statement.
    QFile(QDir(root.path()).filePath("a file")).open(QIODevice::WriteOnly);
    const QUrl aFile = QUrl::fromLocalFile(QDir(root.path()).filePath("a file"));
    const QByteArray remote = Json::toText(QJsonObject{{"bookmarkData", ""}, {"url", "https://example.com/out/"}});

    struct Case
    {
        // An empty current or older value means that the key is absent, and an empty restored
        // value means that no folder is expected. olderRead tells whether the older key has to be
        // consulted at all, which is the case unless the current key yields a folder.
        const char* name;
        std::optional<QByteArray> current;
        std::optional<QByteArray> older;
        std::optional<QUrl> restored;
        bool olderRead;
    };
    // Take "the current folder is gone": the current key fails, the older key is read and gives
    // its folder, and the current key is then overwritten with json(older) while the older key
    // keeps its plain bytes.
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, true},
        {"only the older key, plain bookmark data", {}, plain(older), older, true},
        {"only the older key, in JSON form", {}, json(older), older, true},
        {"both keys: the current wins", json(current), plain(older), current, false},
        {"the current key in the older plain form", plain(current), {}, current, false},
        {"the current folder is gone", ofGoneFolder("gone", json), plain(older), older, true},
        {"the current value is damaged", "not a bookmark", json(older), older, true},
        {"the current value names a remote folder", remote, {}, {}, true},
        {"the current value names a file", json(aFile), {}, {}, true},
        {"the older folder is gone", {}, ofGoneFolder("gone too", plain), {}, true},
        {"both folders are gone", ofGoneFolder("gone 3", json), ofGoneFolder("gone 4", json), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetStoredFolders();
        if (c.current)
            setStored(storageKey, *c.current);
        if (c.older)
            setStored(legacyKey, *c.older);
        // The store lives through the whole loop and its counts keep growing, so each case
        // compares against the counts at its own start.
        const int writesBefore = store.writeCount(storageKey);
        const int olderReadsBefore = store.readCount(legacyKey);

        const VelkOutputFolder outDir(storageKey, legacyKey);

        EXPECT_EQ(outDir.url(), c.restored);
        EXPECT_EQ(stored(legacyKey), c.older) << "the older key is never written";
        // Only whether the older key was read matters here, not how often.
        EXPECT_EQ(store.readCount(legacyKey) > olderReadsBefore, c.olderRead);
        if (c.restored) {
            // Found anywhere, the folder is stored afresh under the current key.
            EXPECT_EQ(store.writeCount(storageKey), writesBefore + 1);
            EXPECT_EQ(stored(storageKey), json(*c.restored));
        } else {
            // A value that could not be restored stays as it was. A folder that is gone now is
            // therefore not forgotten by a failed attempt.
            EXPECT_EQ(store.writeCount(storageKey), writesBefore);
            EXPECT_EQ(stored(storageKey), c.current);
        }
    }
}

TEST_F(VelkOutputFolderTest, AFolderWhoseAccessIsRefusedIsNotRestored)
{
    // The fake is a local object, so it has to be taken out again at the end of the test. The
    // checks in between are EXPECTs, which carry on after a failure and so still reach that line.
    FakeBookmarkService bookmarks;
    BookmarkService::setStandard(&bookmarks);
    const QUrl out = folder("out");
    setStored(storageKey, Json::toText(QJsonObject{{"bookmarkData", Json::base64(FakeBookmarkService::dataFor(out))},
                                                   {"url", Json::url(out)}}));
    // Both keys name the same folder, so the refusal has to defeat the fallback to the older key
    // too.
    setStored(legacyKey, FakeBookmarkService::dataFor(out));
    bookmarks.refuseAccess = true;
    EXPECT_FALSE(VelkOutputFolder(storageKey, legacyKey).url());
    bookmarks.refuseAccess = false;
    // The same stored bytes work once access is granted, which shows that the refused attempt did
    // not spoil them.
    EXPECT_EQ(VelkOutputFolder(storageKey, legacyKey).url(), out);
    BookmarkService::setStandard(nullptr);
}

TEST_F(VelkOutputFolderTest, OnlyADifferentFolderIsStoredAndEveryAssignmentIsAnnounced)
{
    const QUrl first = folder("first");
    const QUrl second = folder("second");
    // Made with one key only, so there is no older key to fall back to.
    VelkOutputFolder outDir(QStringLiteral("cutter_output_folder"));
    QSignalSpy changes(&outDir, &VelkOutputFolder::urlChanged);
    const QString key = outDir.storageKey();
    EXPECT_FALSE(outDir.legacyKey());

    outDir.setUrl(first);
    EXPECT_EQ(store.writeCount(key), 1);
    // The same folder again: the write count stays at 1, but the assignment still counts towards
    // the signals checked below.
    outDir.setUrl(first);
    EXPECT_EQ(store.writeCount(key), 1);
    outDir.setUrl(second);
    EXPECT_EQ(store.writeCount(key), 2);
    EXPECT_EQ(stored(key), json(second));
    // Clearing stores nothing: the folder comes back at the next launch.
    outDir.setUrl(std::nullopt);
    EXPECT_EQ(store.writeCount(key), 2);
    // Four assignments gave four signals: first, first again, second and the clearing. Only two of
    // them were written.
    EXPECT_EQ(changes.count(), 4);
    // A new object on the same key stands in for the next launch.
    EXPECT_EQ(VelkOutputFolder(key).url(), second);
    // The fixture clears only the converter's two keys, so a test that uses another key must
    // remove it itself. The file name test reuses this one and expects to start without a folder.
    settingsStore().remove(key);
}

TEST_F(VelkOutputFolderTest, IsValidMakesAGoneFolderAgain)
{
    // A plain file in the middle of a path keeps a folder from being made below it.
    QFile(QDir(root.path()).filePath("plain file")).open(QIODevice::WriteOnly);
    struct Case
    {
        const char* name;
        std::optional<QUrl> url;
        bool valid;
    };
    const Case cases[] = {
        {"no folder", std::nullopt, false},
        {"an existing folder", folder("here"), true},
        {"a gone folder with gone parents", QUrl::fromLocalFile(QDir(root.path()).filePath("a/b/c")), true},
        {"a folder that cannot be made", QUrl::fromLocalFile(QDir(root.path()).filePath("plain file/sub")), false},
        {"a relative path", QUrl(QStringLiteral("relative/out")), false},
        {"a remote folder", QUrl(QStringLiteral("https://example.com/out/")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelkOutputFolder outDir(QStringLiteral("output_folder_validity_test"));
        // The key is shared by the cases, so an object may start with the folder of the case
        // before; this assignment replaces it, even when the new value is empty.
        outDir.setUrl(c.url);
        EXPECT_EQ(outDir.isValid(), c.valid);
        if (c.valid) {
            // isValid() does more than answer: for "a/b/c" it has to create the missing parents
            // and the folder itself before it returns true.
            EXPECT_TRUE(QFileInfo(c.url->toLocalFile()).isDir());
        }
    }
    // A relative path must be turned down without creating anything below the working directory.
    EXPECT_FALSE(QDir(QStringLiteral("relative")).exists());
    settingsStore().remove(QStringLiteral("output_folder_validity_test"));
}

TEST_F(VelkOutputFolderTest, UniqueFileNamesNeedAFolder)
{
    VelkOutputFolder outDir(QStringLiteral("cutter_output_folder"));
    EXPECT_FALSE(outDir.uniqueURL("Take", "mp3"));
    const QUrl out = folder("out");
    outDir.setUrl(out);
    EXPECT_EQ(outDir.uniqueURL("Take", "mp3"), QUrl::fromLocalFile(out.toLocalFile() + "/Take.mp3"));
    // With Take.mp3 now taken, the next free name gets a number before the extension: "Take
    // 1.mp3".
    QFile(out.toLocalFile() + "/Take.mp3").open(QIODevice::WriteOnly);
    EXPECT_EQ(outDir.uniqueURL("Take", "mp3"), QUrl::fromLocalFile(out.toLocalFile() + "/Take 1.mp3"));
    settingsStore().remove(QStringLiteral("cutter_output_folder"));
}

} // namespace
