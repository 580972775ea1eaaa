#include "app/RecentListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

RecentListFile::Version versionOf(const struct stat& status)
{
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, mode_t(status.st_mode & 07777)};
}

bool readAll(int descriptor, QByteArray& bytes)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(chunk, got);
    }
}

bool writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += put;
    }
    return true;
}

// The file that is written: the one a link at the path leads to, as
// QSaveFile wrote it; a link is not replaced by a file.
QString fileBehind(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

// What is at the path now, as a version; one that does not exist when
// nothing is.
std::optional<RecentListFile::Version> versionAt(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) == 0)
        return versionOf(status);
    if (errno == ENOENT)
        return RecentListFile::Version{};
    return std::nullopt;
}

} // namespace

bool RecentListFile::Version::isSameAs(const Version& other) const
{
    if (exists != other.exists)
        return false;
    return !exists
           || (device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec);
}

RecentListFile::RecentListFile(const QString& path)
    : path_(path)
{
}

RecentListFile::Reading RecentListFile::read() const
{
    // Not blocking: opening a FIFO would wait for a writer that may never come.
    const int descriptor = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return {errno == ENOENT ? State::missing : State::unreadable, {}, {}, {}};
    Reading reading;
    reading.keptOpen = std::shared_ptr<const int>(new int(descriptor), [](const int* kept) {
        ::close(*kept);
        delete kept;
    });
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return {State::unreadable, {}, {}, {}};
    reading.version = versionOf(status);
    if (!readAll(descriptor, reading.bytes))
        return {State::unreadable, {}, {}, {}};
    reading.state = State::read;
    return reading;
}

RecentListFile::Replacement RecentListFile::replace(const QByteArray& bytes, const Reading& basis)
{
    const QString target = fileBehind(path_);
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName()
                                             + QStringLiteral(".XXXXXX"));
    // Made 0600, so that it holds nothing for others at any moment.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return Replacement::failed;
    const mode_t mode = basis.version.exists ? basis.version.mode : mode_t(0600);
    const bool written =
        ::fchmod(descriptor, mode) == 0 && writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed) {
        ::unlink(temporary.constData());
        return Replacement::failed;
    }
    // The last look before the rename, with nothing left to do between them:
    // another program's list written since it was read is not replaced.
    const QByteArray finalPath = QFile::encodeName(target);
    const std::optional<Version> now = versionAt(finalPath);
    if (!now || !now->isSameAs(basis.version)) {
        ::unlink(temporary.constData());
        return now ? Replacement::changedSinceRead : Replacement::failed;
    }
    if (::rename(temporary.constData(), finalPath.constData()) != 0) {
        ::unlink(temporary.constData());
        return Replacement::failed;
    }
    return Replacement::replaced;
}
