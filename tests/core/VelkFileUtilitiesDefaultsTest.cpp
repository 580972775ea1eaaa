/*
 * Follows a folder URL through the settings store: saveURLToDefaults writes bookmark data under a
 * key, and restoreURLFromDefaults reads it, resolves it, starts access and writes new data if the
 * old was stale. The fixture's fake platform forces each step to fail in turn, and the stored
 * bytes are compared before and after.
 */
#include "core/VelkFileUtilities.h"
#include "support/FakeBookmarkService.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using halyard::test::settingsStore;
using halyard::test::StdoutCapture;

const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/music/exports"));

class UrlDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { BookmarkService::setStandard(&platform); }
    void TearDown() override
    {
        BookmarkService::setStandard(nullptr);
        // The settings store outlives the fixture, so the key is removed; otherwise the test that
        // expects nothing stored would depend on the order of the tests.
        settingsStore().remove(key);
    }

    std::optional<QByteArray> stored() const { return settingsStore().data(key); }

    const QString key = QStringLiteral("url_defaults_test");
    FakeBookmarkService platform;
};

TEST_F(UrlDefaultsTest, NothingStoredGivesNothingSilently)
{
    // The capture has to exist before the call, since the test is also about printing nothing.
    StdoutCapture capture;
    EXPECT_FALSE(VelkFileUtilities::restoreURLFromDefaults(key));
    EXPECT_EQ(capture.text(), QString());
    EXPECT_EQ(platform.startAccessCount, 0);
}

TEST_F(UrlDefaultsTest, SavedUrlComesBackWithAccessStarted)
{
    VelkFileUtilities::saveURLToDefaults(folder, key);
    const auto data = stored();
    ASSERT_TRUE(data);

    EXPECT_EQ(VelkFileUtilities::restoreURLFromDefaults(key), folder);
    EXPECT_EQ(platform.startAccessCount, 1);
    // One entry in the list means one resolve, made with security scope. The stored data then
    // stays as it was, because it was not stale.
    EXPECT_EQ(platform.resolveOptions, QList{BookmarkService::Options::withSecurityScope});
    EXPECT_EQ(stored(), data);
}

TEST_F(UrlDefaultsTest, UnbookmarkableUrlLeavesTheStoredValue)
{
    settingsStore().setData(key, "earlier");
    platform.failMaking = true;
    VelkFileUtilities::saveURLToDefaults(folder, key);
    // A failed save must not wipe out a value that was stored earlier.
    EXPECT_EQ(stored(), "earlier");
}

TEST_F(UrlDefaultsTest, UnresolvableDataPrintsTheReason)
{
    settingsStore().setData(key, "damaged");
    platform.errorDescription = QStringLiteral("The file couldn\u2019t be found.");
    StdoutCapture capture;
    EXPECT_FALSE(VelkFileUtilities::restoreURLFromDefaults(key));
    EXPECT_EQ(capture.text(), QStringLiteral("Failed to resolve bookmark: The file couldn\u2019t be found.\n"));
    EXPECT_EQ(platform.startAccessCount, 0);
    EXPECT_EQ(stored(), "damaged");
}

TEST_F(UrlDefaultsTest, RefusedAccessGivesNothing)
{
    VelkFileUtilities::saveURLToDefaults(folder, key);
    platform.refuseAccess = true;
    // Stale data is reported together with the refusal, so unchanged bytes show that nothing is
    // renewed when access is not granted.
    platform.reportStale = true;
    const auto data = stored();
    EXPECT_FALSE(VelkFileUtilities::restoreURLFromDefaults(key));
    EXPECT_EQ(stored(), data);
}

TEST_F(UrlDefaultsTest, StaleDataIsSavedAnew)
{
    VelkFileUtilities::saveURLToDefaults(folder, key);
    const auto data = stored();
    platform.reportStale = true;

    EXPECT_EQ(VelkFileUtilities::restoreURLFromDefaults(key), folder);
    ASSERT_TRUE(stored());
    EXPECT_NE(stored(), data);
    // With staleness switched off, the second restore shows that the newly saved data resolves to
    // the folder by itself.
    platform.reportStale = false;
    EXPECT_EQ(VelkFileUtilities::restoreURLFromDefaults(key), folder);
}

} // namespace
