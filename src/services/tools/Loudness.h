#pragma once

#include "services/media/VelkMediaInfo.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/VelkLoudnessSettings.h"
#include "services/tools/VelkVolumeMeasure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// Working on a whole file's level: loudness normalisation, a fixed gain and a
// measurement of mean and peak. The audio is re-encoded by the encoder ffmpeg
// picks for the output's extension; the cover picture and any video are
// copied. Each answers a future that ends when its last run has.
namespace FFMpegService {

// Two passes of ffmpeg's loudnorm filter: one measures, the next applies the
// target with the measured values. A file without measurable loudness
// (silence) keeps its level. The tick sees one rising count over both
// passes. The output path must be free; a run that fails or is stopped leaves
// no output. Fails with VelkError::noAudioStream for a probe result without audio,
// VelkError::parseOutput when the measuring pass reports nothing readable.
QFuture<void> applyLoudnorm(const QUrl& file, const VelkMediaInfo& mi, const VelkLoudnessSettings& target,
                            const QUrl& outURL, const ToolTick& dismiss, ToolRunner& runner = processRunner());

// Changes the level by delta dB. Output rules as applyLoudnorm().
QFuture<void> adjustVolume(const QUrl& file, float delta, const VelkMediaInfo& mi, const QUrl& output,
                           const ToolTick& dismiss, ToolRunner& runner = processRunner());

// The file's mean and peak level and its level histogram.
QFuture<VelkVolumeMeasure> measureVolume(const QUrl& file, ToolRunner& runner = processRunner());

// The loudnorm filter's JSON report out of ffmpeg's standard error (bytes
// that are not UTF-8 replaced), from the filter's own report lines only (see
// FilterReport). Throws VelkError::parseOutput.
QString extractLoudnormJSON(const QByteArray& standardError);

// The volumedetect filter's report out of ffmpeg's standard error (bytes
// that are not UTF-8 replaced), from the filter's own report lines only.
// Throws VelkError::parseOutput when the mean or the peak is missing.
VelkVolumeMeasure parseVolumeDetect(const QByteArray& standardError);

// The stream mappings of adjustVolume(): audio, cover picture, video.
QStringList coverArtArguments(const VelkMediaInfo& mi);

} // namespace FFMpegService
