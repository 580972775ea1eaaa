#pragma once

#include "services/tools/FFMpegService.h"

#include <QList>
#include <QString>
#include <QUrl>

// The values the cutter draws its waveform from.
namespace FFMpegService {

// The file's audio mixed down to one channel at targetSamples values per
// second, each in [-1, 1). ffmpeg writes raw 16-bit samples into a temporary
// file of its own ("cutter_samples_" + UUID + ".raw"), which is read off the
// main thread and then deleted, whether the run succeeds, fails or is stopped.
// Fails with the run's errors, PlatformError when the input or the temporary
// file cannot be read.
QFuture<QList<float>> extractSamples(const QUrl& file, qint64 targetSamples, const ToolTick& dismiss,
                                     ToolRunner& runner = processRunner());

// Reads a file of signed 16-bit little-endian samples, each divided by 32768;
// a last odd byte is ignored. Holds only the result and a small buffer.
QList<float> readRawSamples(const QString& path);

} // namespace FFMpegService
