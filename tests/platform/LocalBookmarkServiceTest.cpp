/*
 * Checks that the local bookmark service turns an existing file or folder into data and that data
 * back into the same URL. Refusals are tested on both sides: URLs that are not existing local
 * files yield no data, and data that is damaged or whose file is gone does not resolve; each must
 * leave an error text. The last test covers which service is the standard one.
 */
#include "platform/BookmarkService.h"
#include "support/FakeBookmarkService.h"
#include "platform/LocalBookmarkService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Options = BookmarkService::Options;

class LocalBookmarkServiceTest : public ::testing::Test
{
protected:
    // Creates an empty file in the temporary folder and returns its path. The file is closed when
    // the QFile goes out of scope, and the folder removes it after the test.
    QString makeFile(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir dir;
    LocalBookmarkService service;
};

TEST_F(LocalBookmarkServiceTest, DataOfAFileOrFolderLeadsBackToItUntilItIsGone)
{
    for (const QString& name : {QStringLiteral("song.mp3"), QStringLiteral("Müsik mit Leerzeichen ä.flac")}) {
        SCOPED_TRACE(name.toStdString());
        const QUrl url = QUrl::fromLocalFile(makeFile(name));
        for (const Options options : {Options::withSecurityScope, Options::none}) {
            QString error;
            const auto data = service.makeBookmarkData(url, options, &error);
            ASSERT_TRUE(data) << error.toStdString();
            EXPECT_FALSE(data->isEmpty());

            const auto resolved = service.resolveBookmarkData(*data, options, &error);
            ASSERT_TRUE(resolved) << error.toStdString();
            EXPECT_EQ(resolved->url, url);
            EXPECT_FALSE(resolved->isStale);
            EXPECT_TRUE(service.startAccessing(resolved->url));
        }

        // The data has to be made while the file exists, because a missing file yields none.
        const QByteArray data = *service.makeBookmarkData(url, Options::withSecurityScope);
        ASSERT_TRUE(QFile::remove(url.toLocalFile()));
        QString error;
        EXPECT_FALSE(service.resolveBookmarkData(data, Options::withSecurityScope, &error));
        // The message must name the path, which here can only come from the data itself.
        EXPECT_TRUE(error.contains(url.toLocalFile())) << error.toStdString();
    }

    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const auto folderData = service.makeBookmarkData(folder, Options::withSecurityScope);
    ASSERT_TRUE(folderData);
    EXPECT_EQ(service.resolveBookmarkData(*folderData, Options::withSecurityScope)->url, folder);
}

TEST_F(LocalBookmarkServiceTest, NoDataForAnythingButAnExistingLocalFile)
{
    const QString existing = makeFile(QStringLiteral("here.wav"));
    // The remote URLs carry the path of a file that does exist, so only their scheme or host can
    // be the reason for refusal. The rest are relative, empty or missing.
    const QUrl cases[] = {
        QUrl(QStringLiteral("https://example.com") + existing),
        QUrl(QStringLiteral("ftp://example.com") + existing),
        QUrl(QStringLiteral("file://server") + existing),
        QUrl(QStringLiteral("here.wav")),
        QUrl(QStringLiteral("file:here.wav")),
        QUrl(),
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.wav"))),
    };
    for (const QUrl& url : cases) {
        SCOPED_TRACE(url.toString().toStdString());
        QString error;
        EXPECT_FALSE(service.makeBookmarkData(url, Options::withSecurityScope, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(LocalBookmarkServiceTest, MalformedDataDoesNotResolve)
{
    const QUrl url = QUrl::fromLocalFile(makeFile(QStringLiteral("a.mp3")));
    const QByteArray good = *service.makeBookmarkData(url, Options::withSecurityScope);
    // The data ends with the path in UTF-8, so cutting off that many bytes leaves the header. The
    // size is taken in bytes, not characters, since a letter such as ä takes two.
    const QByteArray header = good.left(good.size() - url.toLocalFile().toUtf8().size());

    QByteArray wrongVersion = good;
    // Changes only the last byte of the header; the path after it stays valid.
    wrongVersion[header.size() - 1] = char(99);
    // In order: nothing, a header without a path, a lost first byte, the changed header byte, a
    // relative path, a Qt resource path, bytes that are not UTF-8, and a path without its header.
    const QByteArray cases[] = {
        QByteArray(),
        header,
        good.mid(1),
        wrongVersion,
        header + "relative/a.mp3",
        header + ":/resource",
        header + "/tmp/\xff\xfe.mp3",
        url.toLocalFile().toUtf8(),
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.toHex().toStdString());
        QString error;
        EXPECT_FALSE(service.resolveBookmarkData(data, Options::withSecurityScope, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(BookmarkServiceStandard, IsTheLocalServiceUntilAnotherIsInstalled)
{
    EXPECT_NE(dynamic_cast<LocalBookmarkService*>(&BookmarkService::standard()), nullptr);
    FakeBookmarkService fake;
    BookmarkService::setStandard(&fake);
    EXPECT_EQ(&BookmarkService::standard(), &fake);
    // Null brings back the local service, and must be installed before the fake goes out of scope.
    BookmarkService::setStandard(nullptr);
    EXPECT_NE(dynamic_cast<LocalBookmarkService*>(&BookmarkService::standard()), nullptr);
}

} // namespace
