#include "support/TestEnvironment.h"
#include "support/TestPrograms.h"

#include <gtest/gtest.h>

#include "app/InstanceChannel.h"
#include "app/support/OtherUserProcess.h"
#include "app/support/StalledSenders.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

#include <csignal>
#include <memory>

namespace {

using halyard::test::waitUntil;

// The program as a user starts it, on Qt's offscreen screen, with its own
// settings, data and runtime folders.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const char* name : {"config", "data", "runtime", "cache"})
            ASSERT_TRUE(QDir(home.path()).mkpath(QString::fromLatin1(name)));
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_RUNTIME_DIR", runtime());
        environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    }

    void TearDown() override
    {
        if (running.state() != QProcess::NotRunning) {
            running.kill();
            running.waitForFinished(10000);
        }
    }

    QString runtime() const { return home.filePath("runtime"); }

    struct Result
    {
        int status = -1;
        QString out;
        QString err;
    };

    Result runToEnd(const QStringList& arguments, int timeoutMs = 60000)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(HALYARD_EXECUTABLE), arguments);
        EXPECT_TRUE(process.waitForFinished(timeoutMs)) << "it did not end";
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QString socketPath() const { return QDir(runtime()).filePath(QStringLiteral("halyard.instance")); }

    // Starts the program, to run on.
    void launch(const QStringList& arguments = {})
    {
        running.setProcessEnvironment(environment);
        running.setStandardInputFile(QProcess::nullDevice());
        running.start(QStringLiteral(HALYARD_EXECUTABLE), arguments);
        ASSERT_TRUE(running.waitForStarted(10000));
    }

    // Starts the program and waits until it listens for later starts.
    void startRunning(const QStringList& arguments = {})
    {
        launch(arguments);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(socketPath()); }, 60000))
            << running.readAllStandardError().toStdString();
    }

    // The program started last opened the project in a window of its own
    // and runs on.
    void expectOwnWindowWith(const QString& project)
    {
        EXPECT_TRUE(opened(project)) << running.readAllStandardError().toStdString();
        EXPECT_EQ(running.state(), QProcess::Running);
    }

    // Every run's log file, one after the other.
    QString logs() const
    {
        QString text;
        QDirIterator files(home.filePath(QStringLiteral("data")), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (QFileInfo(file.fileName()).dir().dirName() == QStringLiteral("log") && file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    // A project of an empty job, as the program writes one.
    QString project(const QString& name) const
    {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"document", QJsonObject{}}}).toJson());
        return path;
    }

    // The desktop's list of recent documents, as the program wrote it.
    QByteArray recentList() const
    {
        QFile list(home.filePath(QStringLiteral("data/recently-used.xbel")));
        return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    }

    // The command the list's entry of the file starts, as the desktop reads
    // it: without its XML escapes; empty when the list has no such entry.
    QString entryExec(const QByteArray& href) const
    {
        const QByteArray list = recentList();
        const qsizetype entry = list.indexOf("href=\"" + href + "\"");
        if (entry < 0)
            return {};
        const qsizetype execAt = list.indexOf("exec=\"", entry) + 6;
        return QString::fromUtf8(list.mid(execAt, list.indexOf('"', execAt) - execAt))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    }

    // The program as its entries in the list name it.
    static QString programExec()
    {
        return QStringLiteral("'\"%1\" %u'").arg(QFileInfo(QStringLiteral(HALYARD_EXECUTABLE)).canonicalFilePath());
    }

    // Waits until the running program has opened the project: it notes it
    // among the desktop's recent files then.
    bool opened(const QString& path) const
    {
        return waitUntil([&] { return recentList().contains(QUrl::fromLocalFile(path).toEncoded()); }, 30000);
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess running;
};

TEST_F(ProgramTest, HelpVersionAndUnknownOptionsAnswerWithoutAWindow)
{
    Result help = runToEnd({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: halyard "))) << help.out.toStdString();

    Result version = runToEnd({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Halyard "))) << version.out.toStdString();

    Result unknown = runToEnd({QStringLiteral("--frobnicate")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.count(QLatin1Char('\n')), 1) << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("--frobnicate")));
    EXPECT_TRUE(unknown.out.isEmpty());
}

TEST_F(ProgramTest, StartsWithoutLoadingFFmpegsLibraries)
{
    startRunning();

    // They come with the first file the cutter plays; a start need not wait for them.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(running.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets"));
    EXPECT_FALSE(mapped.contains("libavcodec"));
    EXPECT_FALSE(mapped.contains("libavformat"));
}

TEST_F(ProgramTest, ALaterStartHandsItsProjectOverAndATerminationSignalEndsTheProgramInOrder)
{
    startRunning();
    const QString project = home.filePath(QStringLiteral("Handed Over.vlkcut"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"document", QJsonObject{}}}).toJson());
    file.close();
    const QString audio = home.filePath(QStringLiteral("song.wav"));

    const Result later = runToEnd({project, audio});

    EXPECT_EQ(later.status, 0);
    // The file that is no project is refused where it was named.
    EXPECT_TRUE(later.err.contains(QStringLiteral("song.wav"))) << later.err.toStdString();
    // The running program took the project: it notes it among the desktop's recent files.
    const QString recent = home.filePath(QStringLiteral("data/recently-used.xbel"));
    EXPECT_TRUE(waitUntil(
        [&] {
            QFile list(recent);
            return list.open(QIODevice::ReadOnly) && list.readAll().contains("Handed%20Over.vlkcut");
        },
        30000));

    ::kill(running.processId(), SIGTERM);
    ASSERT_TRUE(running.waitForFinished(60000));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0) << running.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(socketPath()));
}

// The desktop starts the program with file:// URLs: its launchers ("%u") and
// its list of recent documents, which names the program as its menu entry
// does.
TEST_F(ProgramTest, FileUrlsOpenAtTheStartAndWhenHandedOverAndTheRecentEntryReopensAProject)
{
    const QString first = project(QStringLiteral("First Cut #1.vlkcut"));
    startRunning({QString::fromUtf8(QUrl::fromLocalFile(first).toEncoded())});
    ASSERT_TRUE(opened(first)) << running.readAllStandardError().toStdString();

    const QString second = project(QStringLiteral("Zweiter Schnitt.vlkcut"));
    const QString localhost = QStringLiteral("file://localhost") + QUrl::fromLocalFile(second).path(QUrl::FullyEncoded);
    const Result later = runToEnd({localhost, QStringLiteral("file://server/music/remote.vlkcut")});
    EXPECT_EQ(later.status, 0);
    EXPECT_TRUE(later.err.contains(
        QStringLiteral("halyard: not a file on this computer, not opened: file://server/music/remote.vlkcut")))
        << later.err.toStdString();
    ASSERT_TRUE(opened(second));

    // The entry of the first project, started as the desktop starts it: the
    // command without its shell quotes, the URL in place of "%u".
    const QByteArray href = QUrl::fromLocalFile(first).toEncoded();
    ASSERT_EQ(entryExec(href), programExec());
    QFile::remove(home.filePath(QStringLiteral("data/recently-used.xbel")));
    const Result fromTheEntry = runToEnd({QString::fromUtf8(href)});
    EXPECT_EQ(fromTheEntry.status, 0);
    EXPECT_TRUE(fromTheEntry.err.isEmpty()) << fromTheEntry.err.toStdString();
    EXPECT_TRUE(opened(first));
}

// Without a runtime folder of the session, Qt's fallback in the temporary
// folder is one any local user can make first; nothing in a folder that
// others may write to is trusted.
TEST_F(ProgramTest, WithoutARuntimeFolderTheChannelIsInTheUsersCacheAndNoOtherUserIsHandedAPath)
{
    if (const QString why = OtherUserProcess::unavailableBecause(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString temporary = home.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary + QStringLiteral("/runtime-root")));
    ASSERT_EQ(::chown(QFile::encodeName(temporary + QStringLiteral("/runtime-root")).constData(), OtherUserProcess::user,
                      OtherUserProcess::user),
              0);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    const std::unique_ptr<OtherUserProcess> other =
        OtherUserProcess::listenOn(temporary + QStringLiteral("/halyard.instance"));
    ASSERT_TRUE(other && other->waitReady());
    const QString secret = project(QStringLiteral("Secret.vlkcut"));

    launch({secret});

    expectOwnWindowWith(secret);
    EXPECT_EQ(other->passedOn(), QByteArray());
    QStringList sockets;
    QDirIterator found(home.filePath(QStringLiteral("cache")), {QStringLiteral("halyard.instance")}, QDir::System,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        sockets << found.next();
    ASSERT_EQ(sockets.size(), 1);
    struct stat folder {};
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(sockets[0]).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
}

// Without a runtime folder, in a cache folder so deep that the socket's path
// is too long for a local socket, a start still finds the running instance.
TEST_F(ProgramTest, WithTheCacheFolderTooDeepForTheSocketALaterStartStillHandsOver)
{
    const QString deepCache = home.filePath(QStringLiteral("cache/") + QString(120, QLatin1Char('c')));
    ASSERT_TRUE(QDir().mkpath(deepCache));
    const QString temporary = home.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), deepCache);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    const QString socket = QStringLiteral("%1/halyard-%2/halyard.instance").arg(temporary).arg(::geteuid());

    launch();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(socket); }, 60000)) << running.readAllStandardError().toStdString();
    const QString later = project(QStringLiteral("Later.vlkcut"));
    const Result start = runToEnd({later}, 30000);

    EXPECT_EQ(start.status, 0) << start.err.toStdString();
    EXPECT_TRUE(opened(later));
    EXPECT_EQ(logs().count(QStringLiteral("App started at:")), 1) << logs().toStdString();
}

TEST_F(ProgramTest, AListenerOfAnotherUserIsNotHandedTheProjectAndTheStartOpensItsOwnWindow)
{
    if (const QString why = OtherUserProcess::unavailableBecause(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const std::unique_ptr<OtherUserProcess> other = OtherUserProcess::listenOn(socketPath());
    ASSERT_TRUE(other && other->waitReady());
    const QString secret = project(QStringLiteral("Secret.vlkcut"));

    launch({secret});

    expectOwnWindowWith(secret);
    EXPECT_EQ(other->passedOn(), QByteArray());
    EXPECT_TRUE(waitUntil([&] { return logs().contains(QStringLiteral("another user's program listens on ") + socketPath()); }))
        << logs().toStdString();
}

TEST_F(ProgramTest, WhileHalfSentFramesHoldEveryPlaceALaterStartWaitsAndHandsOver)
{
    startRunning();
    const StalledSenders senders(socketPath(), 50);
    // The places are taken; the rest were turned away.
    ASSERT_TRUE(waitUntil([&] { return senders.closedCount() == 50 - 16; }, 30000));
    const QString later = project(QStringLiteral("Later.vlkcut"));

    const Result start = runToEnd({later}, 30000);

    EXPECT_EQ(start.status, 0) << start.err.toStdString();
    EXPECT_TRUE(opened(later));
    EXPECT_EQ(logs().count(QStringLiteral("App started at:")), 1) << logs().toStdString();
}

TEST_F(ProgramTest, AChannelThatStaysFullMakesALaterStartOpenItsOwnWindowAndSayWhy)
{
    InstanceChannel stalled(socketPath(), {.frameTimeoutMs = 600000, .maxConnections = 16});
    ASSERT_TRUE(stalled.listen());
    QSignalSpy received(&stalled, &InstanceChannel::filesReceived);
    const StalledSenders senders(socketPath(), 50);
    ASSERT_TRUE(waitUntil([&] { return stalled.connectionCount() == 16; }));
    const QString later = project(QStringLiteral("Later.vlkcut"));

    launch({later});

    expectOwnWindowWith(later);
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(waitUntil([&] { return logs().contains(QStringLiteral("had no place for a hand-over")); }))
        << logs().toStdString();
}

// A desktop list of recent files as full as GTK keeps it, of other programs'
// files: about half a megabyte.
QByteArray fullRecentList()
{
    QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                      "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (int i = 0; i < 1000; ++i) {
        const QByteArray stamp = "2025-01-01T00:00:" + QByteArray::number(i % 60).rightJustified(2, '0') + "Z";
        list += "<bookmark href=\"file:///home/someone/Documents/Letters%20and%20Reports/letter-" + QByteArray::number(i)
            + ".odt\" added=\"" + stamp + "\" modified=\"" + stamp + "\" visited=\"" + stamp
            + "\">\n  <info>\n    <metadata owner=\"http://freedesktop.org\">\n"
              "      <mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/>\n"
              "      <bookmark:groups>\n        <bookmark:group>Office</bookmark:group>\n      </bookmark:groups>\n"
              "      <bookmark:applications>\n        <bookmark:application name=\"LibreOffice Writer\" "
              "exec=\"&apos;soffice --writer %u&apos;\" modified=\""
            + stamp + "\" count=\"3\"/>\n      </bookmark:applications>\n    </metadata>\n  </info>\n</bookmark>\n";
    }
    return list + "</xbel>\n";
}

// Projects opened one after another, as from a file manager in quick
// succession, while the desktop's list of recent files is full: the running
// program answers every hand-over within a second.
TEST_F(ProgramTest, ProjectsHandedOverOneAfterAnotherAreEachAnsweredWithinASecond)
{
    {
        QFile list(home.filePath(QStringLiteral("data/recently-used.xbel")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        ASSERT_GT(list.write(fullRecentList()), 500 * 1000);
    }
    // What it says of 2,000 opens would fill a pipe that nobody reads meanwhile.
    running.setStandardOutputFile(home.filePath(QStringLiteral("out.txt")));
    running.setStandardErrorFile(home.filePath(QStringLiteral("err.txt")));
    startRunning();
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("many")));
    QStringList paths;
    for (int i = 0; i < 2000; ++i)
        paths << project(QStringLiteral("many/Project %1.vlkcut").arg(i));

    qint64 longest = 0;
    int slowest = -1;
    for (int i = 0; i < paths.size(); ++i) {
        QElapsedTimer answer;
        answer.start();
        const InstanceChannel::HandOver outcome = InstanceChannel::handOver(socketPath(), {paths[i]});
        if (answer.elapsed() > longest) {
            longest = answer.elapsed();
            slowest = i;
        }
        ASSERT_EQ(outcome, InstanceChannel::HandOver::taken)
            << "hand-over " << i << " after " << answer.elapsed() << " ms";
    }

    EXPECT_LT(longest, 1000) << "hand-over " << slowest << " was answered after " << longest << " ms";
    EXPECT_EQ(running.state(), QProcess::Running);
    // The list is as full as before, and still a list the desktop reads.
    const QByteArray list = recentList();
    EXPECT_EQ(list.count("<bookmark "), 1000);
    EXPECT_TRUE(list.endsWith("</xbel>\n")) << list.right(200).toStdString();
}

// The desktop's list is written a moment after an open, with the opens that
// follow it; a quit in that moment writes it before the program ends.
TEST_F(ProgramTest, AQuitRightAfterAnOpenStillNotesTheProjectAmongTheDesktopsRecentFiles)
{
    const QString cut = project(QStringLiteral("Quit Soon.vlkcut"));
    const QByteArray url = QUrl::fromLocalFile(cut).toEncoded();
    startRunning({cut});
    // The program's own recent projects are stored as the project opens.
    const auto ownRecents = [&] {
        QFile settings(home.filePath(QStringLiteral("config/Halyard/Halyard.conf")));
        return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    };
    ASSERT_TRUE(waitUntil([&] { return ownRecents().contains(url); }, 30000)) << running.readAllStandardError().toStdString();

    ::kill(running.processId(), SIGTERM);
    ASSERT_TRUE(running.waitForFinished(60000));
    EXPECT_EQ(running.exitCode(), 0) << running.readAllStandardError().toStdString();
    // Noted in full while the program was still itself.
    EXPECT_EQ(entryExec(url).toStdString(), programExec().toStdString());
}

} // namespace
