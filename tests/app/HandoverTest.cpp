#include "app/support/ShellTestBench.h"

#include "app/InstanceChannel.h"
#include "app/ProjectFileHandover.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkPromptVM.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

using halyard::test::waitUntil;

class HandoverTest : public ShellTestBench
{
protected:
    QString socketPath(const QString& name = QStringLiteral("instance")) const { return folder.filePath(name); }
};

TEST_F(HandoverTest, OnlyTheExactLowerCaseProjectExtensionIsTaken)
{
    const QList<QPair<QString, bool>> cases{
        {"/music/Take.vlkcut", true},
        {"/music/take.wav.vlkcut", true},
        {"relative/take.vlkcut", true},
        {"/music/Take.VLKCUT", false},
        {"/music/Take.Vlkcut", false},
        {"/music/take.vlkcut.bak", false},
        {"/music/take.wav", false},
        {"/music/vlkcut", false},
        {"/music/.vlkcut", false},
        {"/music/take.vlkcut/", false},
        {"/music/take.", false},
    };
    for (const auto& [path, taken] : cases)
        EXPECT_EQ(ProjectFileHandover::isProjectFile(path), taken) << path.toStdString();
}

TEST_F(HandoverTest, AProjectHandedOverOpensInTheCutterAndIsNotedAsRecent)
{
    start();
    const QUrl project = projectFile(QStringLiteral("Handed.vlkcut"));
    const QUrl upperCase = projectFile(QStringLiteral("Shout.VLKCUT"));
    const QUrl audio = file(QStringLiteral("song.wav"));
    ASSERT_EQ(app->selectedTab(), ConverterApp::converterTab);

    const QStringList refused =
        window->openFiles({upperCase.toLocalFile(), project.toLocalFile(), audio.toLocalFile()});

    EXPECT_EQ(refused, (QStringList{upperCase.toLocalFile(), audio.toLocalFile()}));
    ASSERT_EQ(recentDocuments.noted.size(), 1);
    EXPECT_EQ(recentDocuments.noted[0].first, project);
    EXPECT_EQ(recentDocuments.noted[0].second, QStringLiteral("application/x-vlkcut"));
    // Opened on a later turn, then the cutter shows it.
    EXPECT_FALSE(projects().currentFileURL().has_value());
    EXPECT_TRUE(waitUntil([&] { return projects().currentFileURL() == project; }));
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Halyard - Handed[*]"));
}

TEST_F(HandoverTest, ARelativePathIsTakenFromTheCurrentFolder)
{
    start();
    const QUrl project = projectFile(QStringLiteral("Here.vlkcut"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const bool taken = ProjectFileHandover::openFile(QStringLiteral("Here.vlkcut"));
    QDir::setCurrent(before);

    EXPECT_TRUE(taken);
    EXPECT_TRUE(waitUntil([&] { return projects().currentFileURL() == project; }));
}

TEST_F(HandoverTest, AModifiedProjectIsAskedAboutBeforeAHandedOverOneReplacesIt)
{
    start();
    openItem();
    job().setModified(true);
    const QUrl project = projectFile(QStringLiteral("Next.vlkcut"));

    EXPECT_TRUE(ProjectFileHandover::openFile(project.toLocalFile()));
    settle();

    EXPECT_TRUE(projects().savePromptVM()->isPresented());
    EXPECT_FALSE(projects().currentFileURL().has_value());
}

TEST_F(HandoverTest, ALaterStartHandsItsFilesToTheRunningOne)
{
    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    const QStringList paths{QStringLiteral("/music/a.vlkcut"), QStringLiteral("/music/ü b.vlkcut")};

    // The later start blocks on its socket; the running side answers from its event loop.
    QFuture<bool> handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), paths); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));

    EXPECT_TRUE(handed.result());
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toStringList(), paths);

    // No files: only the window comes forward.
    handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), {}); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));
    EXPECT_TRUE(handed.result());
    ASSERT_EQ(received.count(), 2);
    EXPECT_TRUE(received[1][0].toStringList().isEmpty());
}

TEST_F(HandoverTest, WithNobodyListeningTheStartGoesOnAlone)
{
    EXPECT_FALSE(InstanceChannel::handOver(socketPath(QStringLiteral("nobody")), {QStringLiteral("/a.vlkcut")}));
}

TEST_F(HandoverTest, OneInstanceListensAndASocketLeftBehindIsReplaced)
{
    {
        InstanceChannel first(socketPath());
        ASSERT_TRUE(first.listen());
        InstanceChannel second(socketPath());
        EXPECT_FALSE(second.listen());
        EXPECT_TRUE(first.isListening());
    }

    // A socket file whose program is gone, as a crash leaves it.
    const QByteArray path = socketPath(QStringLiteral("stale")).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    InstanceChannel restarted(QString::fromLocal8Bit(path));
    EXPECT_TRUE(restarted.listen());
}

TEST_F(HandoverTest, AnOversizedMessageIsNotRead)
{
    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    QLocalSocket sender;
    sender.connectToServer(socketPath());
    ASSERT_TRUE(sender.waitForConnected(5000));
    // Announces 4 GiB.
    sender.write(QByteArray("\xff\xff\xff\xff", 4));
    sender.flush();

    EXPECT_TRUE(waitUntil([&] { return sender.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received.count(), 0);
}

} // namespace
