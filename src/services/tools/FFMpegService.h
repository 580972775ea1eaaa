#pragma once

#include "services/tools/ToolRunner.h"

#include <QMimeType>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

// Every run of ffmpeg and ffprobe goes through these operations. They block
// their calling thread, so callers run them off the main thread (for example
// with QtConcurrent::run) and follow them through the tick. A caller that may
// be destroyed while its run is under way ties the run to itself with
// tickOwnedBy() (ToolTick.h). Once the application has begun to quit, every
// run ends and none starts: they fail with VelkError::userCancelled.
namespace FFMpegService {

// When set, both tools are taken from this folder and from nowhere else.
std::optional<QUrl> toolDirectoryURL();
void setToolDirectoryURL(const std::optional<QUrl>& folder);

// Placed before every ffmpeg input: no version banner (ffmpeg prints it on
// standard error, where it would bury the reason of a failure; ffmpeg finds
// this option anywhere in its arguments), regenerate missing timestamps, drop
// corrupt packets, keep going after decoding errors.
const QStringList& commonInputArguments();

// The runner that starts real processes, shared by the whole program.
ToolRunner& processRunner();

// One run of "ffmpeg" or "ffprobe" through the given runner.
ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick = {},
               ToolRunner& runner = processRunner());

// The file types the converter's open panels accept.
const QList<QMimeType>& supportAudioTypes();

} // namespace FFMpegService
