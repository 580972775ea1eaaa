#pragma once

#include "services/tools/FFMpegService.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// Finding the stretches of sound between a file's silences.
namespace FFMpegService {

// A stretch of sound, in seconds on the file's timeline.
struct SoundStretch
{
    double start = 0;
    double end = 0;

    friend bool operator==(const SoundStretch&, const SoundStretch&) = default;
};

// "silencedetect=n=-30.0dB:d=0.500": silence is sound below the threshold (dB)
// that lasts at least the minimum duration (seconds).
QString silenceFilter(double threshold, double minSilenceDuration);

// Runs ffmpeg's silence detection over the file; the future ends with the
// stretches of sound between the silences, in time order, or the whole file
// as one stretch when no silence is found. Fails only when the run fails (or,
// before it, when the file cannot be read).
QFuture<QList<SoundStretch>> detectSilence(const QUrl& file, double threshold, double minSilenceDuration,
                                           const ToolTick& dismiss, ToolRunner& runner = processRunner());

// The stretches that ffmpeg's standard error reports: only silencedetect's
// own report lines count (see FilterReport), so no tag can add or move a
// silence. The file's length is where decoding ended (the last progress
// line), or the input's "Duration: " line when that states less or no
// progress was reported. Lines that cannot be read give no starts, no ends
// or a length of 0; it never fails.
QList<SoundStretch> parseSilenceReport(const QByteArray& standardError);

// ffmpeg's "hours:minutes:seconds.fraction" ("00:03:25.47" is 205.47) in
// seconds; 0 for text of any other shape.
double parseTimeText(const QString& text);

} // namespace FFMpegService
