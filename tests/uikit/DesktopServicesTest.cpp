/*
 * Checks what the open panels ask for and hand back, the name filters, and how a workspace shows
 * items through the file manager or, with no bus, by opening folders. The panel tests swap the
 * standard bookmark and panel services for fakes, so the test itself gives the answers. The
 * workspace tests compare returned values, and the last one catches the opened URLs in a handler.
 */
#include "platform/BookmarkService.h"
#include "uikit/DesktopWorkspace.h"
#include "uikit/QtFilePanelService.h"
#include "uikit/VelkOpenPanel.h"

#include "support/FakeBookmarkService.h"
#include "support/uikit/FakeFilePanelService.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDesktopServices>

namespace {

// Both fakes are members, so each test starts with fresh ones. The panel fake is installed on
// construction and the bookmark fake in SetUp(); TearDown() takes the latter out before the
// members are destroyed.
class BookmarkFixture : public ::testing::Test
{
protected:
    void SetUp() override { BookmarkService::setStandard(&bookmarks); }
    void TearDown() override { BookmarkService::setStandard(nullptr); }

    FakeBookmarkService bookmarks;
    ScopedFakeFilePanels panels;
};

using OpenPanelTest = BookmarkFixture;

TEST_F(OpenPanelTest, FolderPanelAsksForOneFolderThatMayBeNew)
{
    VelkOpenPanel::selectFolder(nullptr, QStringLiteral("Output Folder"), QStringLiteral("Choose"),
                                [](std::optional<QUrl>) {});
    ASSERT_EQ(panels->requests().size(), 1);
    const FilePanelService::OpenRequest* request = panels->requests().first().open();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->title, QStringLiteral("Output Folder"));
    EXPECT_EQ(request->prompt, QStringLiteral("Choose"));
    EXPECT_FALSE(request->canChooseFiles);
    EXPECT_TRUE(request->canChooseDirectories);
    EXPECT_TRUE(request->canCreateDirectories);
}

TEST_F(OpenPanelTest, FilePanelAsksForOneFileOfTheGivenTypes)
{
    struct Case { std::optional<QStringList> types; };
    // Both a list and its absence must arrive unchanged: no types given is not the same as an
    // empty list.
    const Case cases[] = {{QStringList({"vlkcut"})}, {std::nullopt}};
    for (const Case& c : cases) {
        VelkOpenPanel::selectFile(nullptr, QStringLiteral("Open"), QStringLiteral("Open"), c.types,
                                  [](std::optional<QUrl>) {});
        // Requests pile up over the loop, so last() is this round's; the pointer leads into the
        // fake's list and is used before the next request.
        const FilePanelService::OpenRequest* request = panels->requests().last().open();
        ASSERT_NE(request, nullptr);
        EXPECT_TRUE(request->canChooseFiles);
        EXPECT_FALSE(request->canChooseDirectories);
        EXPECT_FALSE(request->canCreateDirectories);
        EXPECT_EQ(request->allowedTypes, c.types);
    }
}

TEST_F(OpenPanelTest, APickComesBackOnlyWithAccessStarted)
{
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/music/out"));
    struct Case { const char* name; std::optional<QUrl> picked; bool refuseAccess; std::optional<QUrl> answer; int accesses; };
    // When access is refused the picked folder becomes no answer, though the attempt still counts
    // as one; a cancel does not get as far as trying.
    const Case cases[] = {
        {"confirmed", folder, false, folder, 1},
        {"access refused", folder, true, std::nullopt, 1},
        {"cancelled", std::nullopt, false, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        bookmarks.refuseAccess = c.refuseAccess;
        // Reset because the cases share one fixture; stopAccessCount runs on, so its check covers
        // the earlier rounds too.
        bookmarks.startAccessCount = 0;
        QList<std::optional<QUrl>> answers;
        VelkOpenPanel::selectFolder(nullptr, QString(), QString(), [&](std::optional<QUrl> url) { answers << url; });
        EXPECT_TRUE(answers.isEmpty()) << c.name; // nothing until the user is done
        panels->answerNext(c.picked);
        EXPECT_EQ(answers, QList<std::optional<QUrl>>({c.answer})) << c.name;
        EXPECT_EQ(bookmarks.startAccessCount, c.accesses) << c.name;
        EXPECT_EQ(bookmarks.stopAccessCount, 0) << c.name; // access stays open for the caller
    }
}

TEST(QtFilePanelService, NameFiltersNameEveryExtension)
{
    EXPECT_EQ(QtFilePanelService::nameFilters({"txt"}), QStringList({"Files (*.txt)"}));
    EXPECT_EQ(QtFilePanelService::nameFilters({"mp3", "m4a"}), QStringList({"Files (*.mp3 *.m4a)"}));
}

TEST(DesktopWorkspace, AsksTheFileManagerToShowTheItems)
{
    const QDBusMessage message = DesktopWorkspace::showItemsMessage(
        {QUrl::fromLocalFile(QStringLiteral("/music/a b.mp3")), QUrl::fromLocalFile(QStringLiteral("/music/c.flac"))});
    EXPECT_EQ(message.service(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(message.path(), QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_EQ(message.interface(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(message.member(), QStringLiteral("ShowItems"));
    ASSERT_EQ(message.arguments().size(), 2);
    EXPECT_EQ(message.arguments().at(0).toStringList(),
              QStringList({"file:///music/a%20b.mp3", "file:///music/c.flac"}));
    EXPECT_EQ(message.arguments().at(1).toString(), QString());
}

TEST(DesktopWorkspace, EnclosingFoldersAreEachOpenedOnce)
{
    // The two songs share /music, and /music/out/ counts as an item whose folder is /music as
    // well, despite its final slash; the web address adds no folder. Four items thus give one
    // entry.
    const QList<QUrl> folders = DesktopWorkspace::enclosingFolders({
        QUrl::fromLocalFile(QStringLiteral("/music/a.mp3")),
        QUrl::fromLocalFile(QStringLiteral("/music/b.mp3")),
        QUrl::fromLocalFile(QStringLiteral("/music/out/")),
        QUrl(QStringLiteral("https://example.org/x")),
    });
    EXPECT_EQ(folders, QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/music"))}));
}

// Receives what QDesktopServices would hand to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void record(const QUrl& url) { urls << url; }
};

TEST(DesktopWorkspace, WithoutAFileManagerOnTheBusOpensTheFolders)
{
    UrlRecorder recorder;
    // The handler is called by slot name, which is why UrlRecorder needs Q_OBJECT and the moc
    // include at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "record");
    // A socket that does not exist gives an unconnected bus, so the outcome does not depend on the
    // desktop running the test.
    const QDBusConnection nowhere =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/halyard-test-bus"),
                                      QStringLiteral("halyard-test-no-bus"));
    ASSERT_FALSE(nowhere.isConnected());
    DesktopWorkspace workspace(nowhere);
    workspace.reveal({QUrl::fromLocalFile(QStringLiteral("/music/out/a.mp3"))});
    // An empty list opens nothing: the single URL expected below comes from the call before.
    workspace.reveal({});
    // Taken out while recorder still lives, as Qt keeps a pointer to it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDBusConnection::disconnectFromBus(QStringLiteral("halyard-test-no-bus"));
    EXPECT_EQ(recorder.urls, QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/music/out"))}));
}

} // namespace

#include "DesktopServicesTest.moc"
