/*
 * Picks the folder for the instance socket and makes it if need be. forThisUser() gathers the
 * environment and the user id; choose() prefers the runtime folder and falls back on one inside
 * the cache; fitting() then moves to the temporary folder if the socket's path would be too long.
 * Each candidate has to pass whyNotPrivate() before it is returned. Reasons for refusal are passed
 * along as text, and an empty reason means the folder will do.
 */
#include "app/InstanceSocketFolder.h"

#include "app/LocalSocketListener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace InstanceSocketFolder {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString whyNotPrivate(const QString& folder, uid_t user)
{
    if (folder.isEmpty())
        return QStringLiteral("it is not set");
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("it is not an absolute path");
    struct stat status {};
    // The entry itself: a link would let whoever may change it choose the folder.
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return systemError(errno);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("it is not a folder");
    if (status.st_uid != user)
        return QStringLiteral("it belongs to user %1").arg(status.st_uid);
    // The mask keeps the set-id and sticky bits too, so 01700 is refused as well as 0755. The text
    // is octal, padded to four digits.
    const unsigned mode = status.st_mode & 07777;
    if (mode != 0700)
        return QStringLiteral("its mode is %1, not 0700").arg(mode, 4, 8, QLatin1Char('0'));
    return {};
}

namespace {

// Makes the folder when missing, closed to everybody else from the start;
// empty when it may hold the socket, else why not.
QString madePrivate(const QString& folder, uid_t user)
{
    // An entry that exists already is no error here, whatever it is: the check below decides
    // whether it is a folder fit for use. It runs on a folder just made as well, since the umask
    // may have taken bits from 0700.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return systemError(errno);
    return whyNotPrivate(folder, user);
}

} // namespace

Choice choose(const QString& runtimeFolder, const QString& cacheFolder, uid_t user)
{
    // Kept only for the message: if the cache folder fails too, the refusal gives both reasons. An
    // unset runtime folder is passed over without a word.
    QString runtimeUnfit;
    if (!runtimeFolder.isEmpty()) {
        runtimeUnfit = whyNotPrivate(runtimeFolder, user);
        if (runtimeUnfit.isEmpty())
            return {runtimeFolder, {}};
    }
    const auto refused = [&](const QString& folder, const QString& why) {
        QString refusal = QStringLiteral("the folder %1 may not hold it: %2").arg(folder, why);
        if (!runtimeUnfit.isEmpty())
            refusal.prepend(QStringLiteral("the runtime folder %1 may not hold it: %2; ").arg(runtimeFolder, runtimeUnfit));
        return Choice{{}, refusal};
    };
    if (cacheFolder.isEmpty() || !QDir::isAbsolutePath(cacheFolder))
        return refused(QStringLiteral("\"%1\"").arg(cacheFolder), QStringLiteral("there is no cache folder"));
    const QString folder = cacheFolder + QStringLiteral("/instance");
    // The cache folder is the user's own; only the last folder has to be
    // closed to everybody else, and is made so from the start.
    QDir().mkpath(cacheFolder);
    // The result of mkpath() is not looked at; if the cache folder is still missing, making the
    // folder in it fails and that error becomes the reason.
    if (const QString why = madePrivate(folder, user); !why.isEmpty())
        return refused(folder, why);
    return {folder, {}};
}

Choice fitting(const Choice& chosen, const QString& socketName, const QString& temporaryFolder, uid_t user)
{
    if (chosen.folder.isEmpty())
        return chosen;
    // Measured in encoded bytes, not characters, so a folder name with accents uses up the room
    // sooner. On Linux the address holds 108 bytes with the NUL, which leaves 107.
    const QString socket = chosen.folder + QLatin1Char('/') + socketName;
    if (LocalSocketListener::fits(socket))
        return chosen;
    QString refusal = QStringLiteral("the socket path %1 has %2 bytes, more than the %3 a local socket's address holds")
                          .arg(socket)
                          .arg(QFile::encodeName(socket).size())
                          .arg(LocalSocketListener::longestPath());
    if (temporaryFolder.isEmpty() || !QDir::isAbsolutePath(temporaryFolder))
        return {{}, refusal + QStringLiteral("; there is no temporary folder to fall back on")};
    // For "a.sock" and user 1000 in /tmp this gives /tmp/a-1000/a.sock. A name such as ".sock" has
    // nothing before its last dot and is used whole.
    const QString name = QFileInfo(socketName).completeBaseName();
    const QString shorter = QStringLiteral("%1/%2-%3").arg(temporaryFolder, name.isEmpty() ? socketName : name).arg(user);
    const QString shorterSocket = shorter + QLatin1Char('/') + socketName;
    // Checked before the folder is made, so that none is left behind unused.
    if (!LocalSocketListener::fits(shorterSocket))
        return {{}, refusal + QStringLiteral("; so has %1 in the temporary folder").arg(shorterSocket)};
    // The temporary folder is usually shared, so another user may have made this name first; the
    // owner check then refuses it.
    if (const QString why = madePrivate(shorter, user); !why.isEmpty())
        return {{}, refusal + QStringLiteral("; the folder %1 may not hold it: %2").arg(shorter, why)};
    return {shorter, {}};
}

Choice forThisUser(const QString& socketName)
{
    // The effective user, because that is who owns the folders mkdir() makes, and the owner is
    // compared with it.
    const uid_t user = ::geteuid();
    const Choice chosen = choose(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation), user);
    return fitting(chosen, socketName, QDir::tempPath(), user);
}

} // namespace InstanceSocketFolder
