#include "services/tools/WaveformSamples.h"

#include "core/NumberFormat.h"
#include "core/FutureError.h"
#include "core/PlatformError.h"
#include "core/PoolTask.h"
#include "core/UuidText.h"
#include "platform/StandardPaths.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/ToolFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <QtEndian>

namespace FFMpegService {

namespace {

constexpr qint64 readChunkBytes = 1 << 20;

PlatformError readFailure(const QString& path, const QFile& file)
{
    return PlatformError(
        QStringLiteral("The file “%1” couldn’t be read: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

// ffmpeg's default resampler filter is long enough to nearly double the time
// of reading a long file at a few hundred values per second; a waveform shows
// the signal's envelope, which a short filter keeps.
QString resampler(qint64 targetSamples)
{
    return QStringLiteral("aresample=") + NumberFormat::integer(targetSamples)
        + QStringLiteral(":filter_size=2:phase_shift=4");
}

} // namespace

QFuture<QList<float>> extractSamples(const QUrl& file, qint64 targetSamples, const ToolTick& dismiss,
                                     ToolRunner& runner)
{
    const QString name = QStringLiteral("cutter_samples_") + UuidText::toText(QUuid::createUuid()) + QStringLiteral(".raw");
    const QUrl sampleFile = QUrl::fromLocalFile(QDir(StandardPaths::temporaryDirectory()).filePath(name));

    const QString rate = NumberFormat::integer(targetSamples);
    const QStringList arguments = commonInputArguments()
        + QStringList{QStringLiteral("-i"),      fileArgument(file),        QStringLiteral("-af"),
                      resampler(targetSamples),  QStringLiteral("-f"),      QStringLiteral("s16le"),
                      QStringLiteral("-acodec"), QStringLiteral("pcm_s16le"), QStringLiteral("-ac"),
                      QStringLiteral("1"),       QStringLiteral("-ar"),     rate,
                      fileArgument(sampleFile),  QStringLiteral("-y")};

    // The claim never keeps the file: it goes once read, and also when the
    // run or the reading fails.
    ToolRunner* const tools = &runner;
    const ClaimPlace claim = std::make_shared<std::optional<OutputFileClaim>>();
    return claimOutput(claim, {}, sampleFile, OutputFileClaim::Existing::refuse, [file] { requireReadableInput(file); })
        .then([arguments, dismiss, tools] { return run(QStringLiteral("ffmpeg"), arguments, dismiss, *tools); })
        .unwrap()
        .then([claim, sampleFile](const QFuture<ToolOutput>& written) {
            if (const std::exception_ptr error = FutureError::errorOf(written)) {
                claim->reset();
                std::rethrow_exception(error);
            }
            // Megabytes for a long file: read off the main thread.
            return PoolTask::run([claim, sampleFile] {
                const auto letGo = qScopeGuard([&claim] { claim->reset(); });
                return readRawSamples(sampleFile.toLocalFile());
            });
        })
        .unwrap();
}

QList<float> readRawSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readFailure(path, file);
    QList<float> samples;
    samples.reserve(file.size() / 2);
    QByteArray chunk;
    char carried = 0;
    bool hasCarried = false;
    while (!file.atEnd()) {
        chunk = file.read(readChunkBytes);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw readFailure(path, file);
            break;
        }
        qsizetype at = 0;
        if (hasCarried) {
            const char pair[2] = {carried, chunk[0]};
            samples.append(qFromLittleEndian<qint16>(pair) / 32768.0f);
            at = 1;
            hasCarried = false;
        }
        for (; at + 1 < chunk.size(); at += 2)
            samples.append(qFromLittleEndian<qint16>(chunk.constData() + at) / 32768.0f);
        if (at < chunk.size()) {
            carried = chunk[at];
            hasCarried = true;
        }
    }
    return samples;
}

} // namespace FFMpegService
