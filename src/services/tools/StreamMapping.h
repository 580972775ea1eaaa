#pragma once

#include "services/media/VelkMediaInfo.h"

#include <QStringList>

// The stream choices shared by the runs that write a whole file again. Explicit
// mappings replace ffmpeg's own stream choice, so only the streams named here
// reach the output.
namespace FFMpegService {

// Before the input: "-c:v", "mjpeg" when the cover picture has no size and the
// file has no video, so ffmpeg decodes the picture as Motion JPEG.
QStringList pictureDecoderHint(const VelkMediaInfo& mi);

// The first cover picture: copied when it has a width, else re-encoded as
// Motion JPEG of quality 2. Nothing without a picture.
QStringList pictureMapping(const VelkMediaInfo& mi);

// The first video stream, copied. Nothing without one.
QStringList videoMapping(const VelkMediaInfo& mi);

// The first audio stream. Nothing without one.
QStringList audioMapping(const VelkMediaInfo& mi);

} // namespace FFMpegService
