/*
 * Tries the file helpers against real temporary folders: choosing a free name, making temporary
 * names, judging a file's content type and creating the application's support folder. The first
 * two only compute a URL and must create nothing, whereas appSupportDirectory has to leave a
 * folder on disk. Each test that needs files makes its own QTemporaryDir, which is deleted when
 * the test ends.
 */
#include "core/VelkFileUtilities.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates an empty file. A failed ASSERT here only leaves this helper, not the calling test, so
// the caller goes on with the failure recorded.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(VelkFileUtilities, UniqueFileURLSkipsTakenNamesFilesAndFolders)
{
    QTemporaryDir dir;
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const auto nameIn = [](const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); };

    EXPECT_EQ(nameIn(VelkFileUtilities::uniqueFileURL(folder, QStringLiteral("song"), QStringLiteral("mp3"))),
              QStringLiteral("song.mp3"));

    // With "song.mp3" and "song 1.mp3" taken, counting goes on to "song 2.mp3". The number follows
    // a space and stands before the extension.
    touch(dir.filePath(QStringLiteral("song.mp3")));
    touch(dir.filePath(QStringLiteral("song 1.mp3")));
    const QUrl third = VelkFileUtilities::uniqueFileURL(folder, QStringLiteral("song"), QStringLiteral("mp3"));
    EXPECT_EQ(nameIn(third), QStringLiteral("song 2.mp3"));
    EXPECT_EQ(QFileInfo(third.toLocalFile()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(third.toLocalFile())) << "nothing is created";

    // A folder blocks a name just as a file does, even when it looks like an audio file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("take.wav")));
    EXPECT_EQ(nameIn(VelkFileUtilities::uniqueFileURL(folder, QStringLiteral("take"), QStringLiteral("wav"))),
              QStringLiteral("take 1.wav"));
}

TEST(VelkFileUtilities, UniqueFileURLAlsoPassesOverNamesTheCallerHasTaken)
{
    QTemporaryDir dir;
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    touch(dir.filePath(QStringLiteral("song.mp3")));
    // "song 1.mp3" does not exist yet but is promised to someone else.
    QStringList asked;
    // Three candidates are tried. "song.mp3" is on disk and skipped without a question, "song
    // 1.mp3" is refused by the callback, and "song 2.mp3" is free in both respects, so the
    // callback is asked exactly twice. Returning true means that the name is taken.
    const QUrl url = VelkFileUtilities::uniqueFileURL(folder, QStringLiteral("song"), QStringLiteral("mp3"),
                                                      [&](const QUrl& candidate) {
                                                          asked << QFileInfo(candidate.toLocalFile()).fileName();
                                                          return candidate.fileName() == QStringLiteral("song 1.mp3");
                                                      });
    EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), QStringLiteral("song 2.mp3"));
    // A name on disk is taken without asking.
    EXPECT_EQ(asked, (QStringList{"song 1.mp3", "song 2.mp3"}));
}

TEST(VelkFileUtilities, TempFileURLsAreFreshUpperCaseUuidsInTheTemporaryFolder)
{
    const QUrl a = VelkFileUtilities::tempFileURL(QStringLiteral("jpg"));
    const QUrl b = VelkFileUtilities::tempFileURL(QStringLiteral("jpg"));
    // Two calls with the same extension must differ, since no file is created that could reserve
    // the first name.
    EXPECT_NE(a, b);
    const QFileInfo info(a.toLocalFile());
    EXPECT_EQ(info.absolutePath(), QFileInfo(b.toLocalFile()).absolutePath());
    EXPECT_EQ(info.suffix(), QStringLiteral("jpg"));
    // The anchors make the whole base name a UUID in capitals, without braces or a prefix.
    EXPECT_TRUE(info.completeBaseName().contains(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))));
    EXPECT_FALSE(info.exists());
}

TEST(VelkFileUtilities, ConformsReadsTheFileContentType)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words\n");
    // Closing writes out the buffered text, so the content type is judged from the finished file.
    file.close();

    EXPECT_TRUE(VelkFileUtilities::conforms(QUrl::fromLocalFile(text), QStringLiteral("text/plain")));
    EXPECT_FALSE(VelkFileUtilities::conforms(QUrl::fromLocalFile(text), QStringLiteral("audio/mpeg")));
    // The name alone would suggest plain text, but a file that does not exist conforms to nothing.
    EXPECT_FALSE(VelkFileUtilities::conforms(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt"))),
                                             QStringLiteral("text/plain")));
}

TEST(VelkFileUtilities, AppSupportDirectoryIsCreatedInsideTheApplicationDataFolder)
{
    const auto url = VelkFileUtilities::appSupportDirectory(QStringLiteral("covers"));
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toLocalFile(), QDir(halyard::test::applicationSupportPath()).filePath(QStringLiteral("covers")));
    EXPECT_TRUE(QFileInfo(url->toLocalFile()).isDir());
}

} // namespace
