/*
 * Checks how project files reach a running Halyard, in two halves. The first gives paths and file
 * URLs to the window or to ProjectFileHandover: a word is refused at once by its text, while an
 * accepted project opens on a later turn of the event loop, so results are awaited rather than
 * read straight after the call. The second sends file lists through InstanceChannel, a local
 * socket on which the running side emits filesReceived. That side lives on the test's own thread,
 * so a hand-over it must answer runs on a worker thread while waitUntil keeps the loop turning.
 * Tests that need the window call start() first, and the test with thousands of projects joins
 * both halves.
 */
#include "app/support/ShellTestBench.h"

#include "app/InstanceChannel.h"
#include "app/support/OtherUserProcess.h"
#include "app/support/StalledSenders.h"
#include "app/ProjectFileHandover.h"
#include "app/XbelRecentDocuments.h"
#include "cutter/model/CutterItem.h"
#include "support/EventLoopBeat.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkPromptVM.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// Named in failure messages.
void PrintTo(InstanceChannel::HandOver outcome, std::ostream* out)
{
    // The outcome's integer value is the index, so the names must stay in the order of the
    // enumerators. An outcome added there needs its name here, or the lookup reads past the end.
    static const char* const names[] = {"taken", "nobodyListens", "otherUser", "full", "noAnswer", "tooLarge"};
    *out << names[int(outcome)];
}

namespace {

using halyard::test::waitUntil;
using HandOver = InstanceChannel::HandOver;

class HandoverTest : public ShellTestBench
{
protected:
    // The default name serves tests with one channel. Another name gives a second socket in the
    // same folder, independent of the first.
    QString socketPath(const QString& name = QStringLiteral("instance")) const { return folder.filePath(name); }
};

TEST_F(HandoverTest, OnlyTheExactLowerCaseProjectExtensionIsTaken)
{
    // The answer comes from the text alone, since none of these files is created. The extension
    // needs its dot and a name before it, so "vlkcut" and ".vlkcut" both fail, and it must end the
    // path, so ".bak" or a trailing slash fails too.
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
    // The good project stands between two refused files below, so the test also shows that a
    // refusal does not stop the rest of the list, and that refused paths come back in the order
    // given.
    const QUrl project = projectFile(QStringLiteral("Handed.vlkcut"));
    const QUrl upperCase = projectFile(QStringLiteral("Shout.VLKCUT"));
    const QUrl audio = file(QStringLiteral("song.wav"));
    // The start is on the other tab, so finding the cutter selected later proves that the
    // hand-over switched to it.
    ASSERT_EQ(app->selectedTab(), ConverterApp::converterTab);

    const QStringList refused =
        window->openFiles({upperCase.toLocalFile(), project.toLocalFile(), audio.toLocalFile()});

    EXPECT_EQ(refused, (QStringList{upperCase.toLocalFile(), audio.toLocalFile()}));
    // Opened on a later turn, then the cutter shows it and the desktop notes it.
    EXPECT_FALSE(projects().currentFileURL().has_value());
    EXPECT_TRUE(recentDocuments.noted.isEmpty());
    // The URL is set only once the project has opened, so the tab, the title and the recent note
    // are read after this wait.
    EXPECT_TRUE(waitUntil([&] { return projects().currentFileURL() == project; }));
    EXPECT_EQ(app->selectedTab(), ConverterApp::cutterTab);
    EXPECT_EQ(window->windowTitle(), cutterTitle(QStringLiteral("Handed")));
    ASSERT_EQ(recentDocuments.noted.size(), 1);
    EXPECT_EQ(recentDocuments.noted[0].first, project);
    EXPECT_EQ(recentDocuments.noted[0].second, QStringLiteral("application/x-vlkcut"));
}

// The desktop would offer them again, and they would fail again.
TEST_F(HandoverTest, AProjectThatDoesNotOpenIsNotNotedAsRecent)
{
    start();
    QFile broken(folder.filePath(QStringLiteral("Broken.vlkcut")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"document\": ");
    broken.close();
    // Two ways to fail: the first file was never created, the second exists but its JSON breaks
    // off in the middle.
    const QStringList files{folder.filePath(QStringLiteral("Gone.vlkcut")), broken.fileName()};

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Cleared in each round, or the alert left from the first file would satisfy the wait for
        // the second.
        projects().alertVM()->setPresented(false);
        // An empty list means only that the name was accepted. That the project cannot be read
        // shows later, through the alert.
        EXPECT_TRUE(window->openFiles({file}).isEmpty());
        EXPECT_TRUE(waitUntil([&] { return projects().alertVM()->isPresented(); }));
    }
    settle();
    EXPECT_TRUE(recentDocuments.noted.isEmpty());
    EXPECT_FALSE(projects().currentFileURL().has_value());
}

// As the desktop's launchers and its recent documents pass them ("halyard %u").
TEST_F(HandoverTest, FileUrlsOfThisComputerOpenAndOthersAreRefusedWithTheirReason)
{
    start();
    // The umlaut, the spaces and the "#" all have to be percent-encoded in a URL. A bare "#" would
    // begin a fragment and cut the name short.
    const QUrl project = projectFile(QStringLiteral("Über Cut #1.vlkcut"));
    const QString encoded = QString::fromUtf8(project.toEncoded());
    ASSERT_TRUE(encoded.startsWith(QStringLiteral("file:///"))) << encoded.toStdString();
    const QString path = encoded.mid(7);
    // Four spellings of the same local file: an empty host, "localhost", an upper-case scheme, and
    // no host part at all.
    const QStringList taken{
        encoded,
        QStringLiteral("file://localhost") + path,
        QStringLiteral("FILE://") + path,
        QStringLiteral("file:") + path,
    };
    for (const QString& url : taken) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(ProjectFileHandover::refusalReason(url), QString());
        // An empty project clears the current URL. Without it the second spelling would pass on
        // the project the first one opened.
        projects().newProject();
        ASSERT_FALSE(projects().currentFileURL().has_value());
        EXPECT_TRUE(window->openFiles({url}).isEmpty());
        EXPECT_TRUE(waitUntil([&] { return projects().currentFileURL() == project; }));
    }

    // In "caf%E9" the byte E9 would have to begin a longer UTF-8 sequence, but a dot follows it.
    // "file:Cut.vlkcut" has no absolute path, and song.wav is a sound URL whose only fault is the
    // extension.
    const QList<QPair<QString, QString>> refused{
        {QStringLiteral("file://server") + path, QStringLiteral("not a file on this computer")},
        {QStringLiteral("sftp://server") + path, QStringLiteral("not a file on this computer")},
        {QStringLiteral("file://") + path.left(path.lastIndexOf('/')) + QStringLiteral("/caf%E9.vlkcut"),
         QStringLiteral("its name is not valid UTF-8")},
        {encoded + QStringLiteral("?x=1"), QStringLiteral("not a valid file URL")},
        {QStringLiteral("file:Cut.vlkcut"), QStringLiteral("not a valid file URL")},
        {QStringLiteral("file:///music/song.wav"), QStringLiteral("not a Halyard project")},
        // The project's folder and name as one name: there is no such name.
        {QStringLiteral("file://") + path.left(path.lastIndexOf('/')) + QStringLiteral("%2F")
             + path.mid(path.lastIndexOf('/') + 1),
         QStringLiteral("not a valid file URL")},
    };
    for (const auto& [url, reason] : refused) {
        SCOPED_TRACE(url.toStdString());
        // The URL comes back exactly as it was passed, not decoded into a path.
        EXPECT_EQ(window->openFiles({url}), QStringList{url});
        EXPECT_EQ(ProjectFileHandover::refusalReason(url), reason);
    }
}

TEST_F(HandoverTest, ARelativePathIsTakenFromTheCurrentFolder)
{
    start();
    const QUrl project = projectFile(QStringLiteral("Here.vlkcut"));
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is changed for this one call and put
    // back before the result is checked. The name must be resolved during the call, because the
    // wait below runs with the old folder in place.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const bool taken = ProjectFileHandover::openFile(QStringLiteral("Here.vlkcut"));
    QDir::setCurrent(before);

    EXPECT_TRUE(taken);
    EXPECT_TRUE(waitUntil([&] { return projects().currentFileURL() == project; }));
}

// "link" leads to real/dir: "link/.." is real, where the file system looks.
TEST_F(HandoverTest, ADotDotAfterASymbolicLinkOpensTheFileTheFileSystemFinds)
{
    start();
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("real/dir")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real/dir")), folder.filePath(QStringLiteral("link"))));
    const QUrl project = projectFile(QStringLiteral("real/Take.vlkcut"));
    // Shortening the path as text would drop "link/.." and give Take.vlkcut directly in the
    // folder, where there is no such file. Following the link first leads to real/dir, and its
    // parent holds real/Take.vlkcut.
    const QString throughLink = folder.filePath(QStringLiteral("link/../Take.vlkcut"));
    // The same path as a plain path and as a file URL. The URL's tail is joined on as text, which
    // keeps the ".." in it.
    const QStringList words{
        throughLink,
        QString::fromUtf8(QUrl::fromLocalFile(folder.path()).toEncoded()) + QStringLiteral("/link/../Take.vlkcut"),
    };
    for (const QString& word : words) {
        SCOPED_TRACE(word.toStdString());
        projects().newProject();
        EXPECT_TRUE(window->openFiles({word}).isEmpty());
        ASSERT_TRUE(waitUntil([&] { return projects().currentFileURL().has_value(); }));
        // Compared in canonical form, as the current URL may still be spelled through the link
        // while naming the same file.
        EXPECT_EQ(QFileInfo(projects().currentFileURL()->toLocalFile()).canonicalFilePath(),
                  QFileInfo(project.toLocalFile()).canonicalFilePath());
        EXPECT_FALSE(projects().alertVM()->isPresented());
    }
}

TEST_F(HandoverTest, AModifiedProjectIsAskedAboutBeforeAHandedOverOneReplacesIt)
{
    start();
    openItem();
    job().setModified(true);
    const QUrl project = projectFile(QStringLiteral("Next.vlkcut"));

    // True says that the file was accepted, not that it is open: the unsaved work holds it back
    // until the question is answered.
    EXPECT_TRUE(ProjectFileHandover::openFile(project.toLocalFile()));
    settle();

    // This question belongs to the projects' own prompt. The window's close question goes through
    // prompter instead, and a later test relies on the two being separate.
    EXPECT_TRUE(projects().savePromptVM()->isPresented());
    EXPECT_FALSE(projects().currentFileURL().has_value());
}

// A project handed over while the close question is open: its own question
// waits until the close question is answered, and each question is about
// the project it names: the close question's "Save" saves the project it
// asked about.
TEST_F(HandoverTest, AHandOverDuringTheCloseQuestionWaitsAndEachQuestionIsAboutItsOwnProject)
{
    struct Case
    {
        const char* name;
        QString closeAnswer;
        bool windowCloses;
    };
    const QList<Case> cases{
        {"cancel, then the hand-over asks about the same project", "Cancel", false},
        {"save saves the project asked about and closes", "Save", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        start();
        openItem();
        const QUrl asked = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Asked.vlkcut")));
        // Both rounds use this name, so a file left by an earlier round is removed before the new
        // save.
        QFile::remove(asked.toLocalFile());
        // Saved once so that the project has a file, which lets a later "Save" write there without
        // a panel asking for a name. The segment added next makes it modified and is also the edit
        // looked for on disk.
        projects().saveTo(asked);
        job().item()->addingSegment();
        ASSERT_TRUE(job().isModified());
        const QUrl next = projectFile(QStringLiteral("Next.vlkcut"));
        // Keeps the close question unanswered until answerHeld, which leaves room for the
        // hand-over to arrive in between.
        prompter.holding = true;

        EXPECT_FALSE(window->close());
        ASSERT_EQ(prompter.heldCount(), 1);
        EXPECT_TRUE(window->openFiles({next.toLocalFile()}).isEmpty());
        settle();

        // One question at a time: the hand-over's waits.
        EXPECT_FALSE(projects().savePromptVM()->isPresented());
        EXPECT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(projects().currentFileURL(), asked);

        ASSERT_TRUE(prompter.answerHeld(c.closeAnswer));
        // Gives the waiting hand-over its turn: after "Cancel" its question must now appear.
        settle();
        if (c.windowCloses) {
            EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
            settle();
            // The file asked about holds the edit; the hand-over's question
            // never came up while the window went.
            EXPECT_EQ(QJsonDocument::fromJson([&] {
                          // A file that cannot be opened yields an empty array, which counts as no
                          // segments and fails the comparison with 2.
                          QFile file(asked.toLocalFile());
                          return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                      }())["document"]["item"]["segments"].toArray().size(),
                      2);
            EXPECT_FALSE(projects().savePromptVM()->isPresented());
            EXPECT_EQ(projects().currentFileURL(), asked);
            continue;
        }
        // Then the hand-over's question, about the project still on screen.
        ASSERT_TRUE(projects().savePromptVM()->isPresented());
        EXPECT_EQ(projects().currentFileURL(), asked);
        // "No" gives up the edit, and only then does the handed-over project replace the one on
        // screen.
        projects().savePromptVM()->respond(VelkPromptResponse::no);
        EXPECT_TRUE(waitUntil([&] { return projects().currentFileURL() == next; }));
        // Still the close question alone: the hand-over's question was not put through prompter.
        EXPECT_EQ(prompter.asked.size(), 1);
    }
}

TEST_F(HandoverTest, ALaterStartHandsItsFilesToTheRunningOne)
{
    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    const QStringList paths{QStringLiteral("/music/a.vlkcut"), QStringLiteral("/music/ü b.vlkcut")};

    // The later start blocks on its socket; the running side answers from its event loop.
    QFuture<HandOver> handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), paths); });
    // Waiting has to turn this thread's event loop. Blocking on the future instead would leave
    // both sides waiting for each other.
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));

    EXPECT_EQ(handed.result(), HandOver::taken);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toStringList(), paths);

    // No files: only the window comes forward.
    handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), {}); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));
    EXPECT_EQ(handed.result(), HandOver::taken);
    // The spy counts on from the first hand-over, so this one is the second entry, at index 1. An
    // empty list still sends the signal, which is what lets the window come forward.
    ASSERT_EQ(received.count(), 2);
    EXPECT_TRUE(received[1][0].toStringList().isEmpty());
}

TEST_F(HandoverTest, WithNobodyListeningTheStartGoesOnAlone)
{
    // Called directly on the test's thread, as there is no channel here whose event loop would
    // have to answer.
    EXPECT_EQ(InstanceChannel::handOver(socketPath(QStringLiteral("nobody")), {QStringLiteral("/a.vlkcut")}),
              HandOver::nobodyListens);
}

TEST_F(HandoverTest, OneInstanceListensAndASocketLeftBehindIsReplaced)
{
    {
        InstanceChannel first(socketPath());
        ASSERT_TRUE(first.listen());
        InstanceChannel second(socketPath());
        EXPECT_FALSE(second.listen());
        // The failed attempt must also leave the first channel working, not merely report false.
        EXPECT_TRUE(first.isListening());
    }

    // A socket file whose program is gone, as a crash leaves it.
    const QByteArray path = socketPath(QStringLiteral("stale")).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed from the start, so the path copied in below is followed by a zero byte. The strict
    // size check before the copy keeps room for it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Binding creates the socket file, and closing the descriptor does not remove it. What stays
    // is a path that exists with no program behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    InstanceChannel restarted(QString::fromLocal8Bit(path));
    EXPECT_TRUE(restarted.listen());
}

// A channel whose socket file was taken away, and whose path another
// channel listens on since: closing, it leaves that one's socket alone.
TEST_F(HandoverTest, AClosingChannelRemovesOnlyItsOwnSocket)
{
    auto first = std::make_unique<InstanceChannel>(socketPath());
    ASSERT_TRUE(first->listen());
    // Only the name goes. The first channel still holds its socket, but the path is free for the
    // second to create its own file there.
    ASSERT_TRUE(QFile::remove(socketPath()));
    InstanceChannel second(socketPath());
    ASSERT_TRUE(second.listen());
    QSignalSpy received(&second, &InstanceChannel::filesReceived);

    // Held by pointer so that the first channel can be ended here, while the second is listening
    // on the same path.
    first.reset();

    EXPECT_TRUE(QFile::exists(socketPath()));
    // That a file exists does not show whose it is. A completed hand-over shows that the second
    // channel is still reached through it.
    QFuture<HandOver> handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), {"/a.vlkcut"}); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));
    EXPECT_EQ(handed.result(), HandOver::taken);
    EXPECT_EQ(received.count(), 1);

    // Its own it takes with it.
    auto third = std::make_unique<InstanceChannel>(socketPath(QStringLiteral("third")));
    ASSERT_TRUE(third->listen());
    third.reset();
    EXPECT_FALSE(QFile::exists(socketPath(QStringLiteral("third"))));
}

TEST_F(HandoverTest, TheSocketIsTheUsersAlone)
{
    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    // lstat does not follow links, so a symbolic link at this path would fail the socket check
    // instead of being judged by its target.
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_uid, ::geteuid());
    // The mask 077 keeps the bits of the group and of others: mode 0700 gives 0, while 0755 would
    // give 055. A failure prints the mode in octal.
    EXPECT_EQ(status.st_mode & 077, 0u) << std::oct << (status.st_mode & 07777);
}

// Root can put another user's program where only the user's own should be.
TEST_F(HandoverTest, AProgramOfAnotherUserIsSentNothing)
{
    // An empty reason means that the other user's process can be set up here. Otherwise the test
    // is skipped with the reason rather than failed.
    if (const QString why = OtherUserProcess::unavailableBecause(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const std::unique_ptr<OtherUserProcess> other = OtherUserProcess::listenOn(socketPath());
    ASSERT_TRUE(other && other->waitReady());

    // The listener is a process of its own, so this call may block the test's thread.
    EXPECT_EQ(InstanceChannel::handOver(socketPath(), {QStringLiteral("/music/secret.vlkcut")}), HandOver::otherUser);

    // It takes one connection after the other: once a later one's byte came
    // through, the hand-over's connection has been read to its end.
    QLocalSocket later;
    later.connectToServer(socketPath());
    ASSERT_TRUE(later.waitForConnected(5000));
    later.write("x");
    ASSERT_TRUE(later.waitForBytesWritten(5000));
    ASSERT_TRUE(waitUntil([&] { return !other->passedOn().isEmpty(); }));
    // The "x" alone means that the hand-over's connection, read before it, carried no bytes at
    // all, not even the size of a message.
    EXPECT_EQ(other->passedOn(), QByteArray("x"));
}

TEST_F(HandoverTest, AConnectionOfAnotherUserIsDroppedUnheard)
{
    if (const QString why = OtherUserProcess::unavailableBecause(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // A folder the other user may reach, and a socket they may write to, as
    // only root could make them in the user's own folder.
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    // Owner may do everything and others may only pass through, mode 0701: the other user can
    // reach a socket whose path they know but cannot list the folder.
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const QString socket = open.filePath(QStringLiteral("instance"));
    InstanceChannel running(socket);
    ASSERT_TRUE(running.listen());
    // Has to follow listen(), which creates the file open to its owner alone. Without this the
    // file system would turn the other user away, and the channel's own check would not be
    // reached.
    ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0777), 0);
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    // The path has 21 characters. The length of 22 takes in the literal's closing zero byte as
    // well.
    const QByteArray message("/music/planted.vlkcut", 22);
    QByteArray frame;
    // QDataStream writes the size as four bytes with the highest first, here 00 00 00 16 for 22.
    // It comes before the append because opening the array for writing empties it.
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(message.size());
    frame.append(message);

    const std::unique_ptr<OtherUserProcess> other = OtherUserProcess::sendTo(socket, frame);
    ASSERT_TRUE(other && other->waitReady());
    ASSERT_TRUE(waitUntil([&] { return other->hasEnded(); }));

    EXPECT_EQ(other->passedOn(), QByteArray()) << "it was answered";
    settle();
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(running.connectionCount(), 0);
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

    // No body follows, so the channel has just the four size bytes to go by.
    EXPECT_TRUE(waitUntil([&] { return sender.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received.count(), 0);
}

// A sender that never ends its frame, or many of them, hold the running
// program's memory and its socket only for a while.
TEST_F(HandoverTest, AFrameNotCompleteInTimeIsDroppedAndItsPlaceFreed)
{
    InstanceChannel running(socketPath(), {.frameTimeoutMs = 300, .maxConnections = 16});
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    // The explicit length is needed because the literal begins with zero bytes. Read as a C string
    // it would be empty.
    const QByteArray announced("\x00\x00\x00\x40", 4); // 64 bytes

    struct Case
    {
        const char* name;
        QByteArray sent;
    };
    // Each case stops at a different point of the frame. The last sends the 4 size bytes and 63 of
    // the 64 announced.
    const Case cases[] = {
        {"nothing at all", {}},
        {"half a size", announced.left(2)},
        {"the size alone", announced},
        {"all but one byte", announced + QByteArray(63, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalSocket sender;
        sender.connectToServer(socketPath());
        ASSERT_TRUE(sender.waitForConnected(5000));
        sender.write(c.sent);
        sender.flush();
        // First the channel must be seen holding the connection. Otherwise the count of 0 awaited
        // below could merely mean that it had not been accepted yet.
        EXPECT_TRUE(waitUntil([&] { return running.connectionCount() == 1; }));

        EXPECT_TRUE(waitUntil([&] { return sender.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_TRUE(waitUntil([&] { return running.connectionCount() == 0; }));
        EXPECT_EQ(received.count(), 0);
    }

    // One sent whole in time is taken.
    QFuture<HandOver> handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), {"/a.vlkcut"}); });
    // The four dropped frames have left nothing behind that would disturb a whole one: it is taken
    // and is the first signal received.
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));
    EXPECT_EQ(handed.result(), HandOver::taken);
    EXPECT_EQ(received.count(), 1);
}

TEST_F(HandoverTest, ConnectionsPastTheLimitAreClosedAtOnce)
{
    constexpr int limit = 16;
    InstanceChannel running(socketPath(), {.frameTimeoutMs = 2000, .maxConnections = limit});
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    // 300 senders, each with a frame announced at the largest size and 64 KiB
    // of it sent.
    QByteArray nearlyComplete;
    // The largest size is still allowed, so these frames are held as incomplete instead of being
    // refused for their length.
    QDataStream(&nearlyComplete, QIODevice::WriteOnly) << quint32(InstanceChannel::maxMessageBytes);
    nearlyComplete.append(QByteArray(64 * 1024, 'a'));
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    int mostHeld = 0;
    for (int i = 0; i < 300; ++i) {
        auto sender = std::make_unique<QLocalSocket>();
        sender->connectToServer(socketPath());
        ASSERT_TRUE(sender->waitForConnected(5000)) << i;
        sender->write(nearlyComplete);
        // The sockets are kept open in the list. Letting each go at the end of its round would
        // free its place, and the limit would not be reached.
        senders.push_back(std::move(sender));
        // The channel accepts connections on this same thread, so it needs a turn of the event
        // loop between one sender and the next.
        QCoreApplication::processEvents();
        mostHeld = std::max(mostHeld, running.connectionCount());
    }
    const auto closed = [&] {
        return std::count_if(senders.begin(), senders.end(),
                             [](const auto& sender) { return sender->state() == QLocalSocket::UnconnectedState; });
    };
    // With 16 places for 300 senders, at least 284 must be closed. The highest count is sampled
    // here too, since the channel may go on accepting after the loop.
    EXPECT_TRUE(waitUntil([&] {
        mostHeld = std::max(mostHeld, running.connectionCount());
        return closed() >= 300 - limit;
    }));
    // Equality checks both directions: the channel did fill up to 16, and no sample found it above
    // that.
    EXPECT_EQ(mostHeld, limit);
    EXPECT_LE(running.connectionCount(), limit);

    // Their time up, the held ones go too, and a later start gets through.
    EXPECT_TRUE(waitUntil([&] { return closed() == 300 && running.connectionCount() == 0; }));
    QFuture<HandOver> handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), {"/a.vlkcut"}); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));
    EXPECT_EQ(handed.result(), HandOver::taken);
    EXPECT_EQ(received.count(), 1);
}

// Half-sent frames of a stalled program of the same user take every place
// for a while: a start waits for one rather than open a second window.
TEST_F(HandoverTest, ALaterStartWaitsForAPlaceHeldByHalfSentFramesAndHandsOver)
{
    constexpr int limit = 16;
    // One second is short enough for places to come free while the later start is still trying,
    // and long enough for the channel to be seen full first.
    InstanceChannel running(socketPath(), {.frameTimeoutMs = 1000, .maxConnections = limit});
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    const StalledSenders senders(socketPath(), 50);
    // The hand-over starts only once every place is taken. Earlier, it might slip into a free one
    // and prove nothing about waiting.
    ASSERT_TRUE(waitUntil([&] { return running.connectionCount() == limit; }));

    QFuture<HandOver> handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), {"/a.vlkcut"}); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }, 20000));

    EXPECT_EQ(handed.result(), HandOver::taken);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toStringList(), QStringList{"/a.vlkcut"});
}

TEST_F(HandoverTest, AChannelThatStaysFullIsGivenUpWhenTheTimeIsUp)
{
    constexpr int limit = 16;
    // A frame may take 60 seconds while the hand-over below has 1.5, so no place comes free in
    // time and the outcome must be "full".
    InstanceChannel running(socketPath(), {.frameTimeoutMs = 60000, .maxConnections = limit});
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    const StalledSenders senders(socketPath(), 50);
    ASSERT_TRUE(waitUntil([&] { return running.connectionCount() == limit; }));

    QFuture<HandOver> handed =
        QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), {"/a.vlkcut"}, 1500); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }, 20000));

    EXPECT_EQ(handed.result(), HandOver::full);
    EXPECT_EQ(received.count(), 0);
    // Giving up has not pushed out any of the connections that were there before.
    EXPECT_EQ(running.connectionCount(), limit);
}

// A hand-over of thousands of projects: the window shows one, the last, and
// goes on answering meanwhile; the desktop notes what opened.
TEST_F(HandoverTest, AHandOverOfThousandsOfProjectsOpensTheLastAndKeepsTheWindowAnswering)
{
    start();
    // A real list file instead of the bench's recorder, so that the test includes the cost of
    // writing it and can read what the desktop would find.
    XbelRecentDocuments desktopList(folder.filePath(QStringLiteral("recently-used.xbel")));
    RecentDocuments::setStandard(&desktopList);
    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    // The window is the connection's context, so the call ends with the window and is not made on
    // one already destroyed.
    QObject::connect(&running, &InstanceChannel::filesReceived, window.get(),
                     [this](const QStringList& paths) { window->openFiles(paths); });
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("many")));
    QStringList paths;
    for (int i = 0; i < 2000; ++i)
        paths << projectFile(QStringLiteral("many/Project %1.vlkcut").arg(i)).toLocalFile();
    const QUrl last = QUrl::fromLocalFile(paths.last());

    // Started after the 2000 files are written, so that creating them does not count as a pause.
    const halyard::test::EventLoopBeat beat;

    QFuture<HandOver> handed = QtConcurrent::run([&] { return InstanceChannel::handOver(socketPath(), paths); });
    // Reads the file afresh on each call. While it does not exist yet the result is empty, and the
    // wait simply goes on.
    const auto noted = [&] {
        QFile list(desktopList.filePath());
        return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    };
    // Both ends are awaited: the sender has its answer, and the last project is in the list. The
    // first alone could come before anything has opened.
    const bool done = waitUntil([&] { return handed.isFinished() && noted().contains(last.toEncoded()); }, 60000);
    const qint64 longestWait = beat.longestPauseMs();
    // Put back before the checks below, because a failed ASSERT leaves the test at once and the
    // standard list would then point to a local object that is gone.
    RecentDocuments::setStandard(&recentDocuments);

    ASSERT_TRUE(done);
    EXPECT_EQ(handed.result(), HandOver::taken);
    EXPECT_EQ(projects().currentFileURL(), last);
    // A single entry shows that the other 1999 projects were passed over, not opened one after the
    // other and noted.
    EXPECT_EQ(noted().count("<bookmark "), 1);
    EXPECT_LT(longestWait, 1000) << "the window did not answer for " << longestWait << " ms";
}

TEST_F(HandoverTest, OfSeveralProjectsHandedOverAtOnceTheLastOpens)
{
    start();
    const QUrl first = projectFile(QStringLiteral("First.vlkcut"));
    const QUrl second = projectFile(QStringLiteral("Second.vlkcut"));
    const QUrl audio = file(QStringLiteral("song.wav"));

    // The refused sound file stands between the two projects and does not keep the later one from
    // being accepted.
    EXPECT_EQ(window->openFiles({first.toLocalFile(), audio.toLocalFile(), second.toLocalFile()}),
              QStringList{audio.toLocalFile()});

    EXPECT_TRUE(waitUntil([&] { return projects().currentFileURL() == second; }));
    // Leaves time for the first project to open late and replace the second, which the checks
    // after it would then catch.
    settle();
    EXPECT_EQ(projects().currentFileURL(), second);
    ASSERT_EQ(recentDocuments.noted.size(), 1);
    EXPECT_EQ(recentDocuments.noted[0].first, second);
}

} // namespace
