#include "services/tools/FFMpegService.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>

namespace {

// No version banner: it would bury the reason of a failure.
TEST(FFMpegService, CommonInputArgumentsAreTheFixedOnes)
{
    EXPECT_EQ(FFMpegService::commonInputArguments(),
              QStringList({"-hide_banner", "-fflags", "+genpts", "-err_detect", "ignore_err", "-max_error_rate", "1.0"}));
}

TEST(FFMpegService, ToolFolderIsAbsentUntilSetAndCanBeCleared)
{
    const auto saved = FFMpegService::toolDirectoryURL();
    const QUrl folder = QUrl::fromLocalFile("/opt/tools");
    FFMpegService::setToolDirectoryURL(folder);
    EXPECT_EQ(FFMpegService::toolDirectoryURL(), folder);
    FFMpegService::setToolDirectoryURL(std::nullopt);
    EXPECT_FALSE(FFMpegService::toolDirectoryURL().has_value());
    FFMpegService::setToolDirectoryURL(saved);
}

// What the candidates turn into with this system's type database: known types
// in candidate order, duplicates kept, unknown candidates left out.
TEST(FFMpegService, SupportAudioTypesKeepTheCandidateOrder)
{
    const QMimeDatabase database;
    QStringList expected;
    const auto add = [&](const QMimeType& type) {
        if (type.isValid() && !type.isDefault())
            expected.append(type.name());
    };
    for (const char* name : {"audio/mpeg", "audio/x-aiff", "audio/x-wav", "audio/mp4", "video/mp4", "video/quicktime"})
        add(database.mimeTypeForName(name));
    for (const char* ext : {"mkv", "webm"})
        add(database.mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension));
    for (const char* name : {"audio/basic", "audio/x-aifc"})
        add(database.mimeTypeForName(name));
    for (const char* ext : {"mp2", "mka", "oga", "ogg", "wma", "flac", "ape", "ac3", "eac3", "au", "oma", "dts", "aac",
                            "caf", "amr", "wve", "xwma"})
        add(database.mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension));

    QStringList names;
    for (const QMimeType& type : FFMpegService::supportAudioTypes())
        names.append(type.name());
    EXPECT_EQ(names, expected);

    // The common formats are always there, in front, in this order.
    ASSERT_GE(names.size(), 6);
    EXPECT_EQ(names.mid(0, 4), QStringList({"audio/mpeg", "audio/x-aiff", "audio/x-wav", "audio/mp4"}));
    EXPECT_FALSE(names.contains("application/octet-stream"));
    EXPECT_EQ(&FFMpegService::supportAudioTypes(), &FFMpegService::supportAudioTypes());
}

} // namespace
