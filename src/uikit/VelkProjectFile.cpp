#include "uikit/VelkProjectFile.h"

#include "core/JsonCoding.h"
#include "core/VelkError.h"
#include "core/VelkPersistence.h"
#include "services/documents/VelkProjectBase.h"
#include "services/media/VelkMediaInfo.h"
#include "uikit/FileReplacement.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VelkProjectFile {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("VelkProjectFile", text);
}

// The file's bytes up to `limit`, in a buffer the size the file claims to
// have: a small project costs a small buffer, not one the size of the limit.
// A file that grows while it is read gets more room in steps, never past the
// limit; one that shrinks ends where it ends. Stops at the first error, which
// the file then reports.
QByteArray readAtMost(QFile& file, qint64 claimedSize, qint64 limit)
{
    // One byte more than claimed, so that growth shows without a second read
    // into a bigger buffer for a file that did not grow.
    QByteArray bytes(qsizetype(std::clamp<qint64>(claimedSize + 1, 1, limit)), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= limit)
                break;
            bytes.resize(qsizetype(std::min(limit, std::max<qint64>(bytes.size() * 2, 64 * 1024))));
        }
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got <= 0)
            break;
        filled += got;
    }
    bytes.truncate(qsizetype(filled));
    return bytes;
}

} // namespace

QByteArray encode(const VelkProjectBase& project)
{
    // The same check the settings store makes: Qt would write such a number
    // as null, which the document could not read back.
    return VelkPersistence::detail::encodedText(project.toJson());
}

void write(const QUrl& url, const QByteArray& bytes)
{
    QString reason;
    if (!FileReplacement::write(url.toLocalFile(), bytes, &reason))
        throw PlatformError(tr("The file \u201c%1\u201d couldn\u2019t be saved: %2").arg(lastPathComponent(url), reason));
}

PlatformError unopenable(const QUrl& url, const QString& reason)
{
    return PlatformError(tr("The file \u201c%1\u201d couldn\u2019t be opened: %2").arg(lastPathComponent(url), reason));
}

QJsonValue read(const QUrl& url)
{
    const auto refuse = [&url](const QString& reason) { return unopenable(url, reason); };
    // Opened without waiting, and looked at before a byte is read: a FIFO
    // would keep the reader waiting for a writer that may never come, and a
    // device never ends.
    const int descriptor = ::open(QFile::encodeName(url.toLocalFile()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw refuse(qt_error_string(errno));
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw refuse(file.errorString());
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        throw refuse(qt_error_string(errno));
    if (S_ISDIR(status.st_mode))
        throw refuse(tr("it is a folder."));
    if (!S_ISREG(status.st_mode))
        throw refuse(tr("it is not a regular file."));
    // In the units sizes are shown in everywhere else.
    const QString tooLarge =
        tr("it is larger than %1, more than a project file holds.").arg(VelkMediaInfo::formatFileSize(maxFileSize));
    if (status.st_size > maxFileSize)
        throw refuse(tooLarge);
    const QByteArray bytes = readAtMost(file, status.st_size, maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw refuse(file.errorString());
    if (bytes.size() > maxFileSize)
        throw refuse(tooLarge);
    try {
        return Json::fromText(bytes);
    } catch (const std::exception& error) {
        throw refuse(localizedDescription(error));
    }
}

} // namespace VelkProjectFile
