#include "services/tools/FFMpegService.h"

#include "services/tools/ProcessToolRunner.h"

#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>

namespace FFMpegService {

namespace {

QMutex toolDirectoryMutex;
std::optional<QUrl> toolDirectory;

// The type a candidate names, or nothing when this system's type database
// does not know it. A file extension the database cannot place comes back as
// the catch-all binary type, which says nothing about the file and is left out.
std::optional<QMimeType> knownType(const QMimeType& type)
{
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type;
}

QList<QMimeType> makeSupportAudioTypes()
{
    const QMimeDatabase database;
    QList<std::optional<QMimeType>> candidates;
    const auto byName = [&](const char* name) {
        candidates.append(knownType(database.mimeTypeForName(QString::fromLatin1(name))));
    };
    const auto byExtension = [&](const char* ext) {
        candidates.append(knownType(
            database.mimeTypeForFile(QStringLiteral("x.") + QString::fromLatin1(ext), QMimeDatabase::MatchExtension)));
    };

    byName("audio/mpeg");
    byName("audio/x-aiff");
    byName("audio/x-wav");
    byName("audio/mp4");
    // No MIME type stands for audio in general; an unknown name keeps the
    // place of that candidate empty.
    byName("audio/*");
    byName("video/mp4");
    byName("video/quicktime");
    byExtension("mkv");
    byExtension("webm");
    byName("audio/basic");
    byName("audio/x-aifc");
    for (const char* ext : {"mp2", "mka", "oga", "ogg", "wma", "flac", "ape", "ac3", "eac3", "au", "oma", "dts",
                            "aac", "caf", "amr", "wve", "xwma"})
        byExtension(ext);

    QList<QMimeType> types;
    for (const auto& candidate : candidates) {
        if (candidate)
            types.append(*candidate);
    }
    return types;
}

} // namespace

std::optional<QUrl> toolDirectoryURL()
{
    QMutexLocker lock(&toolDirectoryMutex);
    return toolDirectory;
}

void setToolDirectoryURL(const std::optional<QUrl>& folder)
{
    QMutexLocker lock(&toolDirectoryMutex);
    toolDirectory = folder;
}

const QStringList& commonInputArguments()
{
    static const QStringList arguments{
        QStringLiteral("-hide_banner"),
        QStringLiteral("-fflags"),     QStringLiteral("+genpts"),
        QStringLiteral("-err_detect"), QStringLiteral("ignore_err"),
        QStringLiteral("-max_error_rate"), QStringLiteral("1.0"),
    };
    return arguments;
}

ToolRunner& processRunner()
{
    static ProcessToolRunner runner;
    return runner;
}

QFuture<ToolOutput> run(const QString& tool, const QStringList& arguments, const ToolTick& tick, ToolRunner& runner)
{
    return runner.start(tool, arguments, tick);
}

const QList<QMimeType>& supportAudioTypes()
{
    static const QList<QMimeType> types = makeSupportAudioTypes();
    return types;
}

} // namespace FFMpegService
