/*
 * Checks how a VelkBookmark is made, compared, given access, written to JSON, read back and kept
 * in the settings store. The tests other than the one for an unbookmarkable URL talk to a fake
 * platform service that the fixture installs before each test; its flags make a step fail or
 * report stale data, and its counters show whether the platform was asked at all. Two ways of
 * reading are told apart: fromJson keeps the data exactly as read and can fall back to a stored
 * file URL, while fromBookmarkData may renew stale data and gives null when nothing resolves.
 */
#include "core/VelkBookmark.h"
#include "core/VelkPersistence.h"
#include "support/FakeBookmarkService.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

// The space in the name matters: it has to appear as %20 in the JSON text and come back as a
// space.
const QUrl song = QUrl::fromLocalFile(QStringLiteral("/music/album/song one.mp3"));
const QUrl other = QUrl::fromLocalFile(QStringLiteral("/music/album/song two.mp3"));
// The fake never handed out these bytes, so the tests expect resolving them to fail.
const QByteArray deadData = QByteArrayLiteral("no longer leads anywhere");

class VelkBookmarkTest : public ::testing::Test
{
protected:
    void SetUp() override { BookmarkService::setStandard(&platform); }
    // The service is set for the whole process while the fake lives only as long as the fixture,
    // so the pointer has to be taken back before the fixture is destroyed.
    void TearDown() override { BookmarkService::setStandard(nullptr); }

    // Builds the JSON form of a bookmark by hand. With the default Undefined the "url" key is left
    // out altogether, whereas a JSON null is written as a value, so both forms can be tested.
    static QJsonObject json(const QByteArray& data, const QJsonValue& url = QJsonValue::Undefined)
    {
        QJsonObject object{{"bookmarkData", Json::base64(data)}};
        if (!url.isUndefined())
            object.insert("url", url);
        return object;
    }

    // The description of the error decoding throws, or "" when it succeeds.
    static QString decodingError(const QJsonValue& value)
    {
        // Only JsonDecodingError is turned into text. Any other exception leaves the helper and
        // fails the calling test, so a wrong error type cannot pass as a description.
        try {
            VelkBookmark::fromJson(value);
        } catch (const JsonDecodingError& error) {
            return error.localizedDescription();
        }
        return {};
    }

    FakeBookmarkService platform;
};

TEST_F(VelkBookmarkTest, MadeFromAUrlCarriesItsData)
{
    const VelkBookmark bookmark(song);
    EXPECT_EQ(bookmark.url(), song);
    EXPECT_EQ(platform.resolveBookmarkData(bookmark.bookmarkData(), BookmarkService::Options::withSecurityScope)->url, song);
    EXPECT_FALSE(bookmark.isAccessing());
    // Making a bookmark asks for no access; that takes a separate startAccess.
    EXPECT_EQ(platform.startAccessCount, 0);
}

TEST_F(VelkBookmarkTest, EqualityAndHashGoByUrlAlone)
{
    auto first = std::make_shared<VelkBookmark>(song);
    auto second = std::make_shared<VelkBookmark>(song);
    // The two bookmarks now differ in data and in access state and share only the URL. The ASSERT
    // on the data is a precondition: with equal data the comparisons below would not show that
    // data is left out.
    second->startAccess();
    ASSERT_NE(first->bookmarkData(), second->bookmarkData());

    EXPECT_EQ(*first, *second);
    EXPECT_EQ(qHash(*first), qHash(*second));
    EXPECT_EQ(qHash(*first, 7), qHash(*second, 7));
    EXPECT_FALSE(*first == VelkBookmark(other));
}

TEST_F(VelkBookmarkTest, StartAccessAsksThePlatformOnceWhileGranted)
{
    VelkBookmark bookmark(song);
    EXPECT_TRUE(bookmark.startAccess());
    // The second call is answered from the bookmark's own state, so the platform's count stays at
    // 1.
    EXPECT_TRUE(bookmark.startAccess());
    EXPECT_TRUE(bookmark.isAccessing());
    EXPECT_EQ(platform.startAccessCount, 1);

    bookmark.stopAccess();
    EXPECT_FALSE(bookmark.isAccessing());
    EXPECT_EQ(platform.stopAccessCount, 1);
    // A second stop must not reach the platform either, which keeps its starts and stops paired
    // one to one.
    bookmark.stopAccess();
    EXPECT_EQ(platform.stopAccessCount, 1);
}

TEST_F(VelkBookmarkTest, RefusedAccessIsAskedForAgain)
{
    VelkBookmark bookmark(song);
    platform.refuseAccess = true;
    EXPECT_FALSE(bookmark.startAccess());
    EXPECT_FALSE(bookmark.isAccessing());
    // A refusal is not remembered: the next call asks the platform again, which gives a count of 2
    // for one refused and one granted request.
    platform.refuseAccess = false;
    EXPECT_TRUE(bookmark.startAccess());
    EXPECT_EQ(platform.startAccessCount, 2);
}

TEST_F(VelkBookmarkTest, StopWithoutStartDoesNothing)
{
    VelkBookmark bookmark(song);
    bookmark.stopAccess();
    EXPECT_EQ(platform.stopAccessCount, 0);
    EXPECT_FALSE(bookmark.isAccessing());
}

TEST_F(VelkBookmarkTest, JsonRoundTripKeepsUrlAndData)
{
    VelkBookmark bookmark(song);
    // Access is started before encoding so that the last check means something: the decoded
    // bookmark is not accessing, because the JSON has no key for that state.
    bookmark.startAccess();
    const QJsonObject object = bookmark.toJson().toObject();
    EXPECT_EQ(object.keys(), (QStringList{"bookmarkData", "url"}));
    EXPECT_EQ(object["bookmarkData"].toString(), QString::fromLatin1(bookmark.bookmarkData().toBase64()));
    EXPECT_EQ(object["url"].toString(), QStringLiteral("file:///music/album/song%20one.mp3"));

    const auto decoded = VelkBookmark::fromJson(object);
    EXPECT_EQ(decoded->url(), song);
    EXPECT_EQ(decoded->bookmarkData(), bookmark.bookmarkData());
    EXPECT_FALSE(decoded->isAccessing());
}

TEST_F(VelkBookmarkTest, DecodingKeepsStaleDataAsRead)
{
    const QByteArray data = VelkBookmark(song).bookmarkData();
    platform.reportStale = true;
    // The count is taken after the bookmark above was made, so an unchanged count proves that
    // decoding made no new data although the platform called it stale.
    const int made = platform.makeCount;
    EXPECT_EQ(VelkBookmark::fromJson(json(data))->bookmarkData(), data);
    EXPECT_EQ(platform.makeCount, made);
}

TEST_F(VelkBookmarkTest, DeadDataFallsBackToTheStoredFileUrl)
{
    // The data cannot be resolved, so the URL comes from the "url" key, and the unusable data is
    // still kept as it was read.
    const auto decoded = VelkBookmark::fromJson(json(deadData, Json::url(song)));
    EXPECT_EQ(decoded->url(), song);
    EXPECT_EQ(decoded->bookmarkData(), deadData);
}

TEST_F(VelkBookmarkTest, DeadDataWithoutAReadableFileUrlFailsToResolve)
{
    // Each row gives a "url" that is no local file with an absolute path in file URL form. The
    // fallback has to turn it down, so the error is the one about the bookmark data and not one
    // about the URL.
    const struct
    {
        const char* name;
        QJsonValue url;
    } cases[] = {
        {"no url", QJsonValue::Undefined},
        {"null", QJsonValue::Null},
        {"a number", 3},
        {"empty text", ""},
        {"web address", "https://example.com/music/song.mp3"},
        {"ftp address", "ftp://example.com/song.mp3"},
        {"network share", "file://server/share/song.mp3"},
        {"relative path", "music/song.mp3"},
        {"relative file url", "file:song.mp3"},
        {"bare absolute path", "/music/song.mp3"},
        {"other scheme", "data:audio/mpeg;base64,AAAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = decodingError(json(deadData, c.url));
        EXPECT_TRUE(error.contains("\"bookmarkData\"")) << error.toStdString();
        EXPECT_TRUE(error.endsWith("Failed to resolve bookmark")) << error.toStdString();
    }
}

TEST_F(VelkBookmarkTest, BookmarkDataMustBePresentAndBase64)
{
    // The "url" is valid in these three rows, which shows that the fallback covers data that does
    // not resolve but not data that is absent, badly encoded or of the wrong type.
    EXPECT_TRUE(decodingError(QJsonObject{{"url", Json::url(song)}}).contains("no value for \"bookmarkData\""));
    EXPECT_TRUE(decodingError(QJsonObject{{"bookmarkData", "not base64!"}, {"url", Json::url(song)}})
                    .contains("not valid Base64"));
    EXPECT_TRUE(decodingError(QJsonObject{{"bookmarkData", 5}, {"url", Json::url(song)}}).contains("not a string"));
    EXPECT_FALSE(decodingError(QJsonValue("text")).isEmpty());
}

TEST_F(VelkBookmarkTest, UnbookmarkableUrlEncodesEmptyDataAndDecodesBack)
{
    // The local service, which cannot bookmark a file that is not there.
    BookmarkService::setStandard(nullptr);
    const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/folder/take 1.wav"));
    const VelkBookmark bookmark(missing);
    // A URL that cannot be bookmarked still makes a bookmark, only with empty data instead of an
    // error.
    EXPECT_TRUE(bookmark.bookmarkData().isEmpty());
    EXPECT_EQ(bookmark.toJson()["bookmarkData"].toString(), QString(""));

    // With no data to resolve, the file can only come back through the "url" key.
    const auto decoded = VelkBookmark::fromJson(bookmark.toJson());
    EXPECT_EQ(decoded->url(), missing);
    EXPECT_TRUE(decoded->bookmarkData().isEmpty());
}

TEST_F(VelkBookmarkTest, FromBookmarkDataResolvesAndRefreshesStaleData)
{
    const QByteArray data = VelkBookmark(song).bookmarkData();

    auto plain = VelkBookmark::fromBookmarkData(data);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->url(), song);
    EXPECT_EQ(plain->bookmarkData(), data);

    // From here on resolving succeeds but reports stale data, so new data is made for the resolved
    // URL; it must differ from the old and lead to the same file.
    platform.reportStale = true;
    auto refreshed = VelkBookmark::fromBookmarkData(data);
    ASSERT_TRUE(refreshed);
    EXPECT_NE(refreshed->bookmarkData(), data);
    EXPECT_EQ(platform.resolveBookmarkData(refreshed->bookmarkData(), BookmarkService::Options::none)->url, song);

    // Staleness is still reported, but making new data now fails. The old data still resolves, so
    // it is kept rather than losing the bookmark.
    platform.failMaking = true;
    EXPECT_EQ(VelkBookmark::fromBookmarkData(data)->bookmarkData(), data);
}

TEST_F(VelkBookmarkTest, FromBookmarkDataFallsBackToResolvingWithoutScope)
{
    const QByteArray data = VelkBookmark(song).bookmarkData();
    // Resolving with scope fails and the attempt without scope succeeds. Data resolved this way is
    // not renewed even when it is stale, which the unchanged makeCount confirms.
    platform.failResolvingWithScope = true;
    platform.reportStale = true;
    const int made = platform.makeCount;

    auto bookmark = VelkBookmark::fromBookmarkData(data);
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(bookmark->url(), song);
    EXPECT_EQ(bookmark->bookmarkData(), data);
    EXPECT_EQ(platform.makeCount, made);

    platform.failResolvingWithoutScope = true;
    EXPECT_EQ(VelkBookmark::fromBookmarkData(data), nullptr);
    // Both switches go back so that the null below is due to the dead data itself and not to a
    // forced failure.
    platform.failResolvingWithScope = platform.failResolvingWithoutScope = false;
    EXPECT_EQ(VelkBookmark::fromBookmarkData(deadData), nullptr);
}

TEST_F(VelkBookmarkTest, PersistsThroughTheSettingsStore)
{
    const QString key = QStringLiteral("bookmark_test_value");
    const auto bookmark = std::make_shared<VelkBookmark>(song);
    ASSERT_TRUE(VelkPersistence::save(key, bookmark));
    const auto loaded = VelkPersistence::load<std::shared_ptr<VelkBookmark>>(key);
    // The key is removed before the assertions, because a failed ASSERT leaves the test at once
    // and would leave the value in the shared store.
    halyard::test::settingsStore().remove(key);
    // Two things can be absent here: the stored value, and the pointer inside it.
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ(**loaded, *bookmark);
    EXPECT_EQ((*loaded)->bookmarkData(), bookmark->bookmarkData());
}

} // namespace
