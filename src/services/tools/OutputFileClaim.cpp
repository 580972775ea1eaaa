#include "services/tools/OutputFileClaim.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"

#include <QFile>
#include <QFileInfo>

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
    : path_(output.toLocalFile())
{
    if (isSameFile(path_, input))
        throw VelkError::outputFileExists(output);

    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        created_ = true;
        return;
    }
    // QFileInfo::exists() is false for a dangling link, which is no file to
    // write through either: that case falls to the error below.
    if (QFileInfo::exists(path_)) {
        if (existing == Existing::refuse || !QFileInfo(path_).isFile())
            throw VelkError::outputFileExists(output);
        return;
    }
    throw PlatformError(QStringLiteral("The file “%1” couldn’t be created: %2")
                            .arg(lastPathComponent(output), file.errorString()));
}

OutputFileClaim::~OutputFileClaim()
{
    if (created_ && !kept_)
        QFile::remove(path_);
}
