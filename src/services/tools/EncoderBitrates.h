#pragma once

#include "services/media/VelkCodecID.h"

// The bitrates Debian's ffmpeg encoders take, by sample rate and channel
// count, as measured with the encoders themselves. A bitrate outside them
// fails the run (libvorbis, libopus, mp2, the AC-3 family at few bits per
// channel) or is quietly changed by the encoder (libmp3lame), so the argument
// builders ask here first.
namespace EncoderBitrates {

// The bitrate the encoder takes at the written sample rate and channel count
// that is nearest to the requested one from below, or the lowest it takes
// when none lies below. Encoders without limits here (aac, which clamps what
// it cannot use itself; the lossless ones) get the request unchanged.
qint64 fitted(VelkCodecID codec, qint64 bitrate, qint64 sampleRate, int channels);

// Whether the encoder takes any bitrate at this sample rate. libvorbis has
// bitrate tables only for 8 to 50 kHz; outside them only its quality scale
// works.
bool takesBitratesAt(VelkCodecID codec, qint64 sampleRate);

// The sample rate nearest to the given one at which the encoder takes
// bitrates: the rate itself where it does.
qint64 nearestRateWithBitrates(VelkCodecID codec, qint64 sampleRate);

} // namespace EncoderBitrates
