/*
 * Builds ffmpeg's file argument and turns unusable input or a soundless result into an error whose
 * message names the file; the checks return nothing when they pass.
 */
#include "services/tools/ToolFiles.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"

#include "services/tools/ProgressReport.h"

#include <QFileInfo>

namespace FFMpegService {

QString fileArgument(const QUrl& file)
{
    return QStringLiteral("file:") + file.toLocalFile();
}

void requireReadableInput(const QUrl& file)
{
    const QFileInfo info(file.toLocalFile());
    const QString name = lastPathComponent(file);
    // Existence comes first because isFile() and isReadable() are also false for a missing path,
    // which would then get the wrong message. A link whose target is gone counts as missing.
    if (!file.isLocalFile() || !info.exists())
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(name));
    if (!info.isFile())
        throw PlatformError(QStringLiteral("The file “%1” couldn’t be opened because it is not a file.").arg(name));
    if (!info.isReadable())
        throw PlatformError(
            QStringLiteral("The file “%1” couldn’t be opened because you don’t have permission to view it.").arg(name));
    // Last, since a missing file also has size 0 and would be reported as empty.
    requireContent(file, info.size());
}

void requireContent(const QUrl& file, qint64 size)
{
    if (size <= 0)
        throw VelkError::dataIsEmpty(QStringLiteral("The file “%1” is empty.").arg(lastPathComponent(file)));
}

void requireWrittenAudio(const QByteArray& standardOutput, const QUrl& input)
{
    if (ProgressReport::wroteNothing(standardOutput))
        throw VelkError::dataIsEmpty(QStringLiteral("The file “%1” holds no audio.").arg(lastPathComponent(input)));
}

} // namespace FFMpegService
