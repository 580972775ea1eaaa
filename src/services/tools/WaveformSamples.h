#pragma once

#include "services/tools/FFMpegService.h"

#include <QList>
#include <QString>
#include <QThread>
#include <QUrl>

// The values the cutter draws its waveform from.
namespace FFMpegService {

// The file's audio, all channels mixed down to one, as targetSamples values a
// second, each the peak of its share of the decoded samples (see
// WaveformPeaks), in [-1, 1); audio of fewer samples a second gives one value
// a sample. ffmpeg decodes the file at its own rate into a pipe, without its
// tags, and the values are made from the pipe as it fills: the decoded audio
// is never held whole, nor written to a file.
//
// With the file's duration known and long enough for it to pay, and more than
// one processor, the file is read in consecutive stretches, one per processor
// up to mostWaveformStretches, each its own ffmpeg run from an exact seek; the
// runs are started from the main thread's event loop, two a turn at most, and
// the values are joined in order off the main thread. When a stretch ends
// before its end (the duration was wrong, as for a truncated MP3), or a
// stretch's lead does not show the audio that ended the stretch before (the
// seek landed elsewhere), the file is read again in one run. A failure or stop of any stretch fails or stops the whole
// read and ends the other runs; those not started yet never start.
//
// Fails with the runs' errors, PlatformError when the input cannot be read or
// ffmpeg's output is not what was asked for.
QFuture<QList<float>> extractSamples(const QUrl& file, qint64 targetSamples, const ToolTick& dismiss,
                                     ToolRunner& runner = processRunner(), double knownDuration = 0);

// extractSamples() in `count` stretches (one run for 1) of a file said to
// last `duration` seconds, whatever its real length.
QFuture<QList<float>> extractSamplesInStretches(const QUrl& file, qint64 targetSamples, const ToolTick& dismiss,
                                                ToolRunner& runner, double duration, int count);

// The most stretches a file is read in: more runs cost more in starting and
// memory than they save, even on a machine of many processors.
constexpr int mostWaveformStretches = 8;

// How a file of that duration is read on a machine of that many processors:
// the number of stretches, 1 for one run.
int waveformStretchCount(double duration, int cores = QThread::idealThreadCount());

// Files shorter than this are read in one run: below it the extra runs'
// start and seek cost about what they save.
constexpr double stretchedWaveformSeconds = 120;

} // namespace FFMpegService
