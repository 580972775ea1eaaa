#pragma once

#include "services/media/VelkFormatInfo.h"
#include "services/media/VelkMediaInfo.h"
#include "services/media/VelkStreamInfo.h"
#include "services/tools/FFMpegService.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

// Learning what a media file holds: ffprobe's JSON report read into the probe
// model, plus the cover picture copied out with ffmpeg.
namespace FFMpegService {

// Probes the file; the future ends with the probe result. A URL that is not
// an absolute local path, or that names anything but a regular file (nothing,
// a dangling link, a folder, a FIFO, a device), is refused with a PlatformError
// before any tool runs; the file is looked at off the main thread. When the
// full probe fails it logs a warning and probes the audio streams alone; that
// second attempt's error is the one reported, with ffprobe's own reason in it.
// A cancelled run (VelkError::userCancelled) is never retried: it ends the
// probe. A cover picture is extracted only after a successful full probe, its
// failure is silent, and its temporary file is removed once read (and also
// when the extraction fails or is stopped). Every run gets `stop` as its
// tick: an answer of true stops the probe, which then fails with
// VelkError::userCancelled.
QFuture<VelkMediaInfo> mediaInfo(const QUrl& url, ToolRunner& runner = processRunner(), const ToolTick& stop = {});

// ffprobe's standard output to streams and format, without artwork. Streams
// that cannot be used are left out, among them audio streams without a sample
// rate or without channels. Throws PlatformError for malformed JSON,
// VelkError::jsonParse when the top level is not an object, and
// VelkError::noAudioStream when no usable stream is audio.
VelkMediaInfo parseProbeOutput(const QByteArray& output);

// One stream object; nothing when it has no usable index or kind.
std::optional<VelkStreamInfo> parseStream(const QJsonObject& stream);

// The format object; anything missing or malformed keeps its default.
VelkFormatInfo parseFormat(const QJsonObject& format);

// The value under the camelCase key or, only when that key is absent, under
// its snake_case form ("codecLongName" -> "codec_long_name"). Undefined when
// neither is there.
QJsonValue probeValue(const QJsonObject& object, const QString& camelKey);

struct FrameRate
{
    qint64 numerator = 0;
    qint64 denominator = 0;
};

// "30000/1001" -> 30000 and 1001; any other shape gives 0 and 0.
FrameRate parseFrameRate(const QString& text);

} // namespace FFMpegService
