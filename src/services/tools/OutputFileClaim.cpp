#include "services/tools/OutputFileClaim.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSameFile(const QString& a, const QUrl& input)
{
    if (!input.isLocalFile())
        return false;
    const QString canonicalInput = QFileInfo(input.toLocalFile()).canonicalFilePath();
    return !canonicalInput.isEmpty() && QFileInfo(a).canonicalFilePath() == canonicalInput;
}

// What a name in a folder is, without following a link there.
std::optional<struct stat> entryAt(int folder, const QByteArray& name)
{
    struct stat status{};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

// Moves an entry to a name that must be free; fails with EEXIST otherwise.
// File systems without an atomic way for it get a link and an unlink, which
// refuse a taken name just as well.
int moveToFreeName(int fromFolder, const QByteArray& fromName, int toFolder, const QByteArray& toName)
{
    if (::renameat2(fromFolder, fromName.constData(), toFolder, toName.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(fromFolder, fromName.constData(), toFolder, toName.constData(), 0) == 0) {
        ::unlinkat(fromFolder, fromName.constData(), 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    // A file system with neither leaves only a look before a plain rename;
    // the rename still replaces an entry rather than write where it leads.
    if (entryAt(toFolder, toName))
        return EEXIST;
    return ::renameat(fromFolder, fromName.constData(), toFolder, toName.constData()) == 0 ? 0 : errno;
}

// A hidden name no other program would choose.
QByteArray privateFolderName()
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(".halyard-");
    for (int i = 0; i < 10; ++i)
        name += digits[QRandomGenerator::system()->bounded(int(sizeof(digits) - 1))];
    return name;
}

} // namespace

OutputFileClaim::Descriptor::~Descriptor()
{
    reset();
}

void OutputFileClaim::Descriptor::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

OutputFileClaim::OutputFileClaim(const QUrl& output, Existing existing, const QUrl& input, Writing writing)
    : url_(output)
    , existing_(existing)
    , writing_(writing)
{
    const QString path = output.toLocalFile();
    if (isSameFile(path, input))
        throw VelkError::outputFileExists(output);

    const QFileInfo file(path);
    folderPath_ = file.absolutePath();
    fileName_ = QFile::encodeName(file.fileName());
    folder_.reset(::open(QFile::encodeName(folderPath_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.isOpen())
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be created: %2").arg(name(), qt_error_string(errno)));
    try {
        claimName();
        if (writing_ == Writing::aside)
            makePrivateFile();
    } catch (...) {
        discard();
        throw;
    }
}

void OutputFileClaim::claimName()
{
    // O_EXCL makes even a link at the name, one that leads nowhere included,
    // count as taken.
    const int made
        = ::openat(folder_.get(), fileName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (made >= 0) {
        placeholder_.reset(made);
        struct stat status{};
        ::fstat(made, &status);
        placeholderIdentity_ = Identity::of(status);
        claimed_ = placeholderIdentity_;
        return;
    }
    const int error = errno;
    const std::optional<struct stat> there = error == EEXIST ? entryAt(folder_.get(), fileName_) : std::nullopt;
    if (!there)
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be created: %2").arg(name(), qt_error_string(error)));
    if (existing_ == Existing::refuse)
        throw VelkError::outputFileExists(url_);
    // Overwriting what a link leads to would write a file the user never
    // chose, wherever it is; replacing the link would leave that file as it
    // was while its link silently goes. Neither is what "overwrite" means.
    if (S_ISLNK(there->st_mode))
        throw PlatformError(
            QStringLiteral("The file “%1” couldn’t be saved because its name is taken by a link.").arg(name()));
    if (!S_ISREG(there->st_mode))
        throw VelkError::outputFileExists(url_);
    claimed_ = Identity::of(*there);
}

void OutputFileClaim::makePrivateFile()
{
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const QByteArray candidate = privateFolderName();
        if (::mkdirat(folder_.get(), candidate.constData(), 0700) == 0) {
            privateName_ = candidate;
            error = 0;
        } else {
            error = errno;
        }
    }
    if (error == 0) {
        private_.reset(::openat(folder_.get(), privateName_.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        error = private_.isOpen() ? 0 : errno;
    }
    if (error == 0) {
        // Made here, empty, as the claim at a free name is: the tool is told
        // it may write over it.
        const int made = ::openat(private_.get(), fileName_.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        error = made >= 0 ? 0 : errno;
        if (made >= 0)
            ::close(made);
    }
    if (error != 0)
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be created: %2").arg(name(), qt_error_string(error)));
}

QUrl OutputFileClaim::writingUrl() const
{
    if (writing_ == Writing::inPlace)
        return url_;
    return QUrl::fromLocalFile(QDir(folderPath_).filePath(QFile::decodeName(privateName_) + QLatin1Char('/')
                                                          + QFile::decodeName(fileName_)));
}

bool OutputFileClaim::folderStillThere() const
{
    struct stat atPath{};
    struct stat held{};
    return ::stat(QFile::encodeName(folderPath_).constData(), &atPath) == 0 && ::fstat(folder_.get(), &held) == 0
        && Identity::of(atPath) == Identity::of(held);
}

bool OutputFileClaim::nameLeadsTo(const Identity& file) const
{
    const std::optional<struct stat> there = entryAt(folder_.get(), fileName_);
    return there && Identity::of(*there) == file;
}

void OutputFileClaim::requireWritten() const
{
    std::optional<struct stat> written;
    if (folderStillThere()) {
        if (writing_ == Writing::inPlace) {
            if (claimed_ && nameLeadsTo(*claimed_))
                written = entryAt(folder_.get(), fileName_);
        } else if (const std::optional<struct stat> folder = entryAt(folder_.get(), privateName_)) {
            struct stat held{};
            if (::fstat(private_.get(), &held) == 0 && Identity::of(held) == Identity::of(*folder))
                written = entryAt(private_.get(), fileName_);
        }
    }
    if (!written || !S_ISREG(written->st_mode))
        throw PlatformError(
            QStringLiteral("The file “%1” couldn’t be saved because it is no longer in its folder.").arg(name()));
    if (written->st_size <= 0)
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be saved because it is empty.").arg(name()));
}

void OutputFileClaim::keep()
{
    if (writing_ == Writing::inPlace) {
        kept_ = true;
        return;
    }
    const std::optional<struct stat> there = entryAt(folder_.get(), fileName_);
    if (there && S_ISLNK(there->st_mode))
        throw PlatformError(
            QStringLiteral("The file “%1” couldn’t be saved because its name is taken by a link.").arg(name()));
    int error = 0;
    if (existing_ == Existing::refuse) {
        // Only the empty file made at the claim gives way. Whatever else takes
        // the name meanwhile makes the move fail rather than be replaced.
        if (placeholderIdentity_ && nameLeadsTo(*placeholderIdentity_)) {
            ::unlinkat(folder_.get(), fileName_.constData(), 0);
            placeholder_.reset();
            placeholderIdentity_.reset();
        }
        error = moveToFreeName(private_.get(), fileName_, folder_.get(), fileName_);
        if (error == EEXIST)
            throw VelkError::outputFileExists(url_);
    } else {
        if (there && !S_ISREG(there->st_mode))
            throw VelkError::outputFileExists(url_);
        // A rename replaces the entry at the name, a link put there since the
        // look above included, and never writes to where a link leads.
        error = ::renameat(private_.get(), fileName_.constData(), folder_.get(), fileName_.constData()) == 0 ? 0 : errno;
    }
    if (error != 0)
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be saved: %2").arg(name(), qt_error_string(error)));
    kept_ = true;
}

void OutputFileClaim::discard()
{
    if (private_.isOpen()) {
        ::unlinkat(private_.get(), fileName_.constData(), 0);
        private_.reset();
    }
    if (!privateName_.isEmpty()) {
        ::unlinkat(folder_.get(), privateName_.constData(), AT_REMOVEDIR);
        privateName_.clear();
    }
    // A file put at the name while the tool ran is not the claim's.
    if (!kept_ && placeholderIdentity_ && nameLeadsTo(*placeholderIdentity_))
        ::unlinkat(folder_.get(), fileName_.constData(), 0);
    placeholder_.reset();
    placeholderIdentity_.reset();
}

OutputFileClaim::~OutputFileClaim()
{
    discard();
}

QString OutputFileClaim::name() const
{
    return lastPathComponent(url_);
}
