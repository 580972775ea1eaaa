#include "services/tools/OutputFileClaim.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool isSameFile(const QString& a, const QUrl& input)
{
    if (!input.isLocalFile())
        return false;
    const QString canonicalInput = QFileInfo(input.toLocalFile()).canonicalFilePath();
    return !canonicalInput.isEmpty() && QFileInfo(a).canonicalFilePath() == canonicalInput;
}

} // namespace

OutputFileClaim::OutputFileClaim(const QUrl& output, Existing existing, const QUrl& input)
    : url_(output)
    , path_(output.toLocalFile())
{
    if (isSameFile(path_, input))
        throw VelkError::outputFileExists(output);

    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        created_ = true;
        claimed_ = Identity::of(path_);
        return;
    }
    // QFileInfo::exists() is false for a dangling link, which is no file to
    // write through either: that case falls to the error below.
    if (QFileInfo::exists(path_)) {
        if (existing == Existing::refuse || !QFileInfo(path_).isFile())
            throw VelkError::outputFileExists(output);
        // The tool writes over it in place, as the same file.
        claimed_ = Identity::of(path_);
        return;
    }
    throw PlatformError(QStringLiteral("The file “%1” couldn’t be created: %2")
                            .arg(lastPathComponent(output), file.errorString()));
}

std::optional<OutputFileClaim::Identity> OutputFileClaim::Identity::of(const QString& path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Identity{quint64(status.st_dev), quint64(status.st_ino)};
}

bool OutputFileClaim::leadsToClaimedFile() const
{
    const std::optional<Identity> now = Identity::of(path_);
    return now && (!claimed_ || *now == *claimed_);
}

void OutputFileClaim::requireWritten() const
{
    const QFileInfo written(path_);
    const QString name = lastPathComponent(url_);
    if (!leadsToClaimedFile() || !written.isFile())
        throw PlatformError(
            QStringLiteral("The file “%1” couldn’t be saved because it is no longer in its folder.").arg(name));
    if (written.size() <= 0)
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be saved because it is empty.").arg(name));
}

OutputFileClaim::~OutputFileClaim()
{
    // A file put at the path while the tool ran is not the claim's.
    if (created_ && !kept_ && leadsToClaimedFile())
        QFile::remove(path_);
}
