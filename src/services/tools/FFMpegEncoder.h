#pragma once

#include "services/media/VelkCodecID.h"
#include "services/media/VelkMediaFormat.h"

#include <QString>

// What Debian's ffmpeg makes of a stored output format. Stored and shown
// values keep their raw strings; only the arguments change here.
namespace FFMpegEncoder {

// The encoder that runs: "aac_at" and "alac_at" exist only on macOS and become
// ffmpeg's own "aac" and "alac"; every other raw value is the encoder's name.
QString name(VelkCodecID codec);

// Whether the encoder takes this sample rate as it is. Encoders with a fixed
// set of rates take those alone; the others take a range.
bool acceptsSampleRate(VelkCodecID codec, qint64 hz);

// The sample rate the encoder writes for audio at this rate: the rate itself
// when the encoder takes it, else the rate ffmpeg picks for it, the nearest
// the encoder takes (on a tie the first in the encoder's own list).
qint64 writtenSampleRate(VelkCodecID codec, qint64 hz);

// How many channels the encoder writes for a source of this many when no
// layout is asked for: ffmpeg mixes down to the most the encoder takes.
int writtenChannels(VelkCodecID codec, int channels);

// The format's sample rate when the encoder takes it, else 0, which keeps the
// source's rate (the format's default). A stored value can hold any number,
// and no such number is handed to ffmpeg.
qint64 usableSampleRate(const VelkMediaFormat& format);

// The format's bitrate when it lies between 0 and the highest bitrate any
// encoder offers, else the encoder's default, as for a stored 0 (its first
// offered bitrate, or 0 when it offers none).
qint64 usableBitrate(const VelkMediaFormat& format);

// Whole kilobits followed by "k": 320000 gives "320k", 999 gives "0k".
QString kilobits(qint64 bitrate);

} // namespace FFMpegEncoder
