#pragma once

#include "services/tools/ToolRunner.h"

#include <QMimeType>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

// Every run of ffmpeg and ffprobe goes through these operations. Each starts
// its work and returns at once with a future, which ends with the result or
// with the error the work failed with; none throws itself. No thread waits
// while a tool works: the runs live on the main thread, driven by their
// children's events, several runs of one operation follow each other through
// continuations, and the brief looks at files that come before a run go to
// Qt's thread pool. Output files claimed and temporary files made on the way
// are settled however the work ends: kept after success, removed after a
// failure or a stop, and also when nothing follows the future any more.
//
// An operation stops in one way, which it may be asked for in two: cancel the
// future it answered, or have its tick answer true. Either stops the whole
// operation (see ToolOperation): each of its runs under way has its child,
// and whatever that child started, asked to terminate and killed a second
// later; no further run of it starts; what it claimed or made on the way is
// settled as after a failure. The future then ends, cancelled or failed with
// VelkError::userCancelled, once its children have ended. Cancel the very
// future the operation answered: a continuation's cancel does not reach it.
//
// Ticks are called on the main thread, and are a run's way to report its
// progress. A caller that may be destroyed while its run is under way ties
// the run to itself with tickOwnedBy() (ToolTick.h) and follows the future
// with something it owns (whenFinished(), with itself as the context), so
// that a result that comes after it is gone is dropped. Once the application
// has begun to quit, every run ends and none starts: they fail with
// VelkError::userCancelled.
namespace FFMpegService {

// When set, both tools are taken from this folder and from nowhere else.
std::optional<QUrl> toolDirectoryURL();
void setToolDirectoryURL(const std::optional<QUrl>& folder);

// Placed before every ffmpeg input: no version banner (ffmpeg prints it on
// standard error, where it would bury the reason of a failure; ffmpeg finds
// this option anywhere in its arguments), regenerate missing timestamps, keep
// going after decoding errors. Packets the reader marks as damaged are still
// decoded: it marks so the short last packet of a file that ends before its
// header says (a WAV or AIFF whose recorder died), whose samples are whole,
// and the decoders of compressed audio refuse a damaged frame themselves.
const QStringList& commonInputArguments();

// The runner that starts real processes, shared by the whole program.
ToolRunner& processRunner();

// One run of "ffmpeg" or "ffprobe" through the given runner.
QFuture<ToolOutput> run(const QString& tool, const QStringList& arguments, const ToolTick& tick = {},
                        ToolRunner& runner = processRunner());

// The file types the converter's open panels accept.
const QList<QMimeType>& supportAudioTypes();

} // namespace FFMpegService
