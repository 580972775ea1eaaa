#pragma once

#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"
#include "services/tools/FFMpegService.h"

#include <QStringList>
#include <QUrl>

// Writing one file again in an output format.
namespace FFMpegService {

// The output arguments for a format: the cover picture where the container
// takes one (as a picture stream, or for Matroska as the attached file at
// coverFile, see CoverAttachment), all container metadata, the first audio
// stream only, then encoder, sample rate, channel layout and bitrate or
// quality, fitted to the source (see FormatFit). Never fails: stored values
// that no encoder can take are replaced by the format's defaults (see
// FFMpegEncoder).
QStringList codecArguments(const VelkMediaFormat& format, const VelkMediaInfo& mi, const QString& coverFile = {});

// The whole ffmpeg argument list of convert().
QStringList conversionArguments(const QUrl& input, const VelkMediaInfo& mi, const VelkMediaFormat& format,
                                const QUrl& output, const QString& coverFile = {});

// Converts the input, described by its probe result, into the output file;
// the future ends when ffmpeg has. The output path must be free: the file is
// claimed before ffmpeg starts, so two runs never write one file
// (VelkError::outputFileExists), and a run that fails or is stopped through
// the tick (VelkError::userCancelled) leaves no file behind. A missing input
// or output folder fails with PlatformError before ffmpeg runs.
QFuture<void> convert(const QUrl& input, const VelkMediaInfo& mi, const VelkMediaFormat& format, const QUrl& output,
                      const ToolTick& dismiss, ToolRunner& runner = processRunner());

// A plain conversion that leaves every choice to ffmpeg and the output file's
// extension. Same output rules as convert().
QFuture<void> quickConvert(const QUrl& input, const QUrl& output, ToolRunner& runner = processRunner());

} // namespace FFMpegService
