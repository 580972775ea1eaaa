/*
 * Checks the name and version texts Bundle derives from a BundleInfo, its names for macOS
 * releases, and what it reports about the running system. The last can only be checked for shape,
 * since the values depend on the machine.
 */
#include "core/Bundle.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(Bundle, NamesAndVersionsFallBackWhenEntriesAreMissing)
{
    struct Case
    {
        BundleInfo info;
        QString appName;
        QString formattedVersion;
    };
    // Without its first field the name comes from the second. With no fields at all the name is
    // empty, yet the version still reads 1.0 (1).
    const Case cases[] = {
        {{QStringLiteral("Halyard"), QStringLiteral("halyard"), QStringLiteral("2.1"), QStringLiteral("45")},
         QStringLiteral("Halyard"), QStringLiteral("2.1 (45)")},
        {{std::nullopt, QStringLiteral("halyard"), std::nullopt, std::nullopt}, QStringLiteral("halyard"),
         QStringLiteral("1.0 (1)")},
        {{}, QString(), QStringLiteral("1.0 (1)")},
    };
    for (const Case& c : cases) {
        const Bundle bundle(c.info);
        EXPECT_EQ(bundle.appName(), c.appName);
        EXPECT_EQ(bundle.formattedVersion(), c.formattedVersion);
    }
}

TEST(Bundle, MacOSReleaseNames)
{
    struct Case { int major; int minor; const char* name; };
    // 10.12 yields a phrase instead of a name, while 10.16 and 16.0 yield an empty string.
    const Case cases[] = {
        {10, 12, "below macOS High Sierra"}, {10, 13, "High Sierra"}, {10, 15, "Catalina"},
        {11, 0, "Big Sur"}, {14, 5, "Sonoma"}, {15, 1, "Sequoia"}, {10, 16, ""}, {16, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bundle::macOSReleaseName(c.major, c.minor), QString::fromLatin1(c.name)) << c.major << "." << c.minor;
}

TEST(Bundle, TheRunningSystemIsDescribed)
{
    EXPECT_TRUE(Bundle::osVersion().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
    EXPECT_FALSE(Bundle::osName().isEmpty());
    EXPECT_FALSE(Bundle::main().appName().isEmpty());
}

} // namespace
