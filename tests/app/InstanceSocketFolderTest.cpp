/*
 * Checks how the folder for a local socket is picked, in two steps: choose() takes the runtime
 * folder or else one in the cache, and fitting() replaces a folder whose socket path would be too
 * long. Each test lists its cases in a table, builds the condition with real files below a
 * temporary root, makes the call, then compares the answer and what the kernel reports with what
 * the case expects. Cases of one test share the root and its fixed paths, so what an earlier case
 * left is cleared before the next one is set up.
 */
#include "app/InstanceSocketFolder.h"

#include "app/support/OtherUserProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

// Who and what a folder is, as the kernel sees it.
struct Entry
{
    bool exists = false;
    bool isLink = false;
    bool isFolder = false;
    uid_t owner = 0;
    unsigned mode = 0;
};

// Uses lstat, not stat, so a symbolic link is reported as a link and not as the folder it leads
// to. When the call fails the defaults come back, so exists is false.
Entry entryAt(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // The values follow the order of Entry's fields. The mask drops the file type but keeps the
    // setuid, setgid and sticky bits, so a comparison with 0700 also fails when one of those is
    // set.
    return {true, S_ISLNK(status.st_mode), S_ISDIR(status.st_mode), status.st_uid, unsigned(status.st_mode & 07777)};
}

// The chmod is needed because the umask limits the mode a new folder gets. It applies to the last
// folder only; parents that mkpath makes keep their default mode. A folder that is there already
// just has its mode changed.
bool makeFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Changing an owner takes privileges, so the cases that call this are marked onlyAsRoot. The same
// number serves as user and as group.
bool giveToOtherUser(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUserProcess::user, OtherUserProcess::user) == 0;
}

class InstanceSocketFolderTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return root.filePath(name); }
    // The cache folder the choice falls back on, and the folder it makes there.
    QString cache() const { return path(QStringLiteral("cache/halyard")); }
    QString cacheInstance() const { return cache() + QStringLiteral("/instance"); }

    // A new one for each test, since the fixture is built anew each time, but shared by the cases
    // within a test.
    QTemporaryDir root;
};

TEST_F(InstanceSocketFolderTest, TheRuntimeFolderWhenOnlyTheUserMayEnterItElseAFolderOfTheUsersOwnCache)
{
    const bool asRoot = OtherUserProcess::unavailableBecause().isEmpty();
    struct Case
    {
        const char* name;
        // Makes the runtime folder; answers the value XDG_RUNTIME_DIR has.
        std::function<QString()> runtime;
        // True when the runtime folder itself must be the answer, false when the folder in the
        // cache must be.
        bool runtimeTaken;
        bool onlyAsRoot = false;
    };
    const QList<Case> cases{
        {"usable", [&] { return makeFolder(path("usable"), 0700) ? path("usable") : QString(); }, true},
        {"unset", [] { return QString(); }, false},
        {"a symbolic link to a usable folder",
         [&] {
             // The target would be accepted by itself, which leaves the link as the only ground
             // for turning it down.
             makeFolder(path("target"), 0700);
             QFile::link(path("target"), path("link"));
             return path("link");
         },
         false},
        {"mode 0755", [&] { return makeFolder(path("open"), 0755) ? path("open") : QString(); }, false},
        {"mode 0701", [&] { return makeFolder(path("searchable"), 0701) ? path("searchable") : QString(); }, false},
        {"a file",
         [&] {
             QFile file(path("file"));
             file.open(QIODevice::WriteOnly);
             return path("file");
         },
         false},
        {"missing", [&] { return path("missing"); }, false},
        {"relative", [] { return QStringLiteral("run/user"); }, false},
        {"owned by another user",
         [&] { return makeFolder(path("foreign"), 0700) && giveToOtherUser(path("foreign")) ? path("foreign") : QString(); },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onlyAsRoot && !asRoot) {
            std::printf("[  SKIPPED ] %s: %s\n", c.name, qPrintable(OtherUserProcess::unavailableBecause()));
            continue;
        }
        ASSERT_TRUE(root.isValid());
        // With the cache gone, an instance folder found after the call can only have been made by
        // that call.
        QDir(cache()).removeRecursively();
        const QString runtime = c.runtime();

        const InstanceSocketFolder::Choice choice = InstanceSocketFolder::choose(runtime, cache(), ::geteuid());

        EXPECT_TRUE(choice.refusal.isEmpty()) << choice.refusal.toStdString();
        EXPECT_EQ(choice.folder, c.runtimeTaken ? runtime : cacheInstance());
        // The folder made in the cache is closed to everybody else from the start.
        const Entry made = entryAt(cacheInstance());
        // Checked in both directions: a runtime folder that is taken must leave no folder in the
        // cache.
        EXPECT_EQ(made.exists, !c.runtimeTaken);
        if (!c.runtimeTaken) {
            EXPECT_TRUE(made.isFolder);
            EXPECT_EQ(made.owner, ::geteuid());
            EXPECT_EQ(made.mode, 0700u);
        }
    }
}

TEST_F(InstanceSocketFolderTest, ACacheFolderThatOthersMayEnterOrThatIsNotTheUsersIsRefused)
{
    const bool asRoot = OtherUserProcess::unavailableBecause().isEmpty();
    struct Case
    {
        const char* name;
        std::function<bool()> make;
        // The reason expected in the refusal, right after "may not hold it: ".
        QString why;
        bool onlyAsRoot = false;
    };
    const QList<Case> cases{
        {"mode 0755", [&] { return makeFolder(cacheInstance(), 0755); }, "its mode is 0755, not 0700"},
        {"a symbolic link",
         [&] {
             // The cache folder has to exist before the link is made, as QFile::link makes no
             // parents. The target has mode 0700, so only the link can be at fault.
             return makeFolder(path("elsewhere"), 0700) && QDir().mkpath(cache())
                    && QFile::link(path("elsewhere"), cacheInstance());
         },
         "it is a symbolic link"},
        {"a file",
         [&] {
             // Naming the file touches nothing on disk; it is created by open(), which runs after
             // mkpath has made its folder.
             QFile file(cacheInstance());
             return QDir().mkpath(cache()) && file.open(QIODevice::WriteOnly);
         },
         "it is not a folder"},
        {"owned by another user",
         [&] { return makeFolder(cacheInstance(), 0700) && giveToOtherUser(cacheInstance()); },
         QStringLiteral("it belongs to user %1").arg(OtherUserProcess::user), true},
    };
    // Mode 0755 rules out the runtime folder in every case, so the outcome depends on the cache
    // folder alone.
    const QString unusableRuntime = path("runtime");
    ASSERT_TRUE(makeFolder(unusableRuntime, 0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onlyAsRoot && !asRoot) {
            std::printf("[  SKIPPED ] %s: %s\n", c.name, qPrintable(OtherUserProcess::unavailableBecause()));
            continue;
        }
        QDir(cache()).removeRecursively();
        QFile::remove(cacheInstance());
        ASSERT_TRUE(c.make());
        const Entry before = entryAt(cacheInstance());

        const InstanceSocketFolder::Choice choice = InstanceSocketFolder::choose(unusableRuntime, cache(), ::geteuid());

        EXPECT_TRUE(choice.folder.isEmpty()) << choice.folder.toStdString();
        // Both places and why neither may hold the socket, for the log.
        EXPECT_TRUE(choice.refusal.contains(unusableRuntime + QStringLiteral(" may not hold it: its mode is 0755")))
            << choice.refusal.toStdString();
        EXPECT_TRUE(choice.refusal.contains(cacheInstance() + QStringLiteral(" may not hold it: ") + c.why))
            << choice.refusal.toStdString();
        // Left as it was: not opened up, not taken over.
        const Entry after = entryAt(cacheInstance());
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.isLink, before.isLink);
    }

    // With neither a runtime nor a cache folder there is nothing to choose, yet the refusal must
    // still say something.
    EXPECT_EQ(InstanceSocketFolder::choose({}, {}, ::geteuid()).folder, QString());
    EXPECT_FALSE(InstanceSocketFolder::choose({}, {}, ::geteuid()).refusal.isEmpty());
}

// A cache folder deep enough that the socket's path in it is too long for a
// local socket's address (107 bytes): a folder of the user's own in the
// temporary folder holds it instead, or the refusal says why none does.
TEST_F(InstanceSocketFolderTest, AFolderTooDeepForTheSocketsPathFallsBackToAShortPrivateOneOrSaysWhy)
{
    const QString socketName = QStringLiteral("halyard.instance");
    const QString shortFolder = path(QStringLiteral("short"));
    // The 110 letters alone exceed 107 bytes, so this is too deep wherever the root lies. The
    // short paths, by contrast, count on a root that is itself short.
    const QString deepFolder = path(QStringLiteral("deep/") + QString(110, QLatin1Char('d')));
    ASSERT_TRUE(makeFolder(shortFolder, 0700));
    ASSERT_TRUE(makeFolder(deepFolder, 0700));
    // Bytes of the encoded folder, one for the slash, and 16 for the socket's name. With a root of
    // 20 bytes the folder has 20 + 6 + 110 = 136, and the path 136 + 1 + 16 = 153.
    const QString tooLong = QStringLiteral("the socket path %1/%2 has %3 bytes, more than the 107 a local socket's address holds")
                                .arg(deepFolder, socketName)
                                .arg(QFile::encodeName(deepFolder).size() + 1 + socketName.size());
    const QString user = QString::number(::geteuid());
    struct Case
    {
        const char* name;
        QString chosen;
        QString temporary;
        // Prepares the temporary folder.
        std::function<bool()> prepare;
        QString folder;
        QString refusal;
    };
    const QString temporary = path(QStringLiteral("tmp"));
    // The user's number is part of the name, such as halyard-1000 for user 1000.
    const QString fallback = temporary + QStringLiteral("/halyard-") + user;
    // Each case expects either a folder or a refusal, and the other stays empty. Refusals are
    // compared whole, so their wording matters here.
    const QList<Case> cases{
        {"short enough", shortFolder, temporary, [] { return true; }, shortFolder, {}},
        {"too deep: the temporary folder's", deepFolder, temporary, [&] { return QDir().mkpath(temporary); }, fallback, {}},
        {"too deep, the fallback there already", deepFolder, temporary,
         [&] { return makeFolder(fallback, 0700); }, fallback, {}},
        {"too deep, the fallback open to others", deepFolder, temporary, [&] { return makeFolder(fallback, 0755); }, {},
         tooLong + QStringLiteral("; the folder %1 may not hold it: its mode is 0755, not 0700").arg(fallback)},
        {"too deep, the fallback a link", deepFolder, temporary,
         [&] { return QDir().mkpath(temporary) && QFile::link(shortFolder, fallback); }, {},
         tooLong + QStringLiteral("; the folder %1 may not hold it: it is a symbolic link").arg(fallback)},
        {"too deep, the temporary folder too", deepFolder, deepFolder, [] { return true; }, {},
         tooLong + QStringLiteral("; so has %1/halyard-%2/%3 in the temporary folder").arg(deepFolder, user, socketName)},
        {"too deep, no temporary folder", deepFolder, {}, [] { return true; }, {},
         tooLong + QStringLiteral("; there is no temporary folder to fall back on")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away a link left by an earlier case. A fallback that is a folder is not removed
        // here but goes with the temporary folder on the next line.
        QFile::remove(fallback);
        QDir(temporary).removeRecursively();
        ASSERT_TRUE(c.prepare());
        const Entry before = entryAt(fallback);

        const InstanceSocketFolder::Choice choice =
            InstanceSocketFolder::fitting({c.chosen, {}}, socketName, c.temporary, ::geteuid());

        EXPECT_EQ(choice.folder.toStdString(), c.folder.toStdString());
        EXPECT_EQ(choice.refusal.toStdString(), c.refusal.toStdString());
        // The "short enough" case enters neither branch, as no fallback is expected or present
        // before the call.
        if (c.folder == fallback) {
            const Entry made = entryAt(fallback);
            EXPECT_TRUE(made.isFolder);
            EXPECT_EQ(made.owner, ::geteuid());
            EXPECT_EQ(made.mode, 0700u);
        } else if (before.exists) {
            // Left as it was.
            const Entry after = entryAt(fallback);
            EXPECT_EQ(after.mode, before.mode);
            EXPECT_EQ(after.isLink, before.isLink);
        }
    }

    // No folder chosen: the refusal it came with stands.
    const InstanceSocketFolder::Choice none{{}, QStringLiteral("no cache folder")};
    EXPECT_EQ(InstanceSocketFolder::fitting(none, socketName, temporary, ::geteuid()).refusal.toStdString(),
              none.refusal.toStdString());
}

} // namespace
