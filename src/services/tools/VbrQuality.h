#pragma once

#include "services/media/AudioQuality.h"
#include "services/media/VelkCodecID.h"
#include "services/media/VelkMediaFormat.h"

#include <QString>

#include <optional>

// Variable bit rate: each quality level on each encoder's own scale, so that
// the highest level always gives the better and larger file.
namespace VbrQuality {

// The value written after the encoder's quality option ("-q:a", or
// "-compression_level" for libopus, whose size follows its bitrate instead),
// or nothing for an encoder that has no quality scale (mp2, ac3, eac3 and the
// lossless ones).
std::optional<QString> value(VelkCodecID codec, AudioQuality level);

// The level a format asks for. The format keeps no level, only the bitrate a
// level set; when exactly one level gives the format's encoder that bitrate
// (the levels of libmp3lame, aac_at, libvorbis and libopus each set their
// own), that level, else the level a format reads as (high).
AudioQuality level(const VelkMediaFormat& format);

} // namespace VbrQuality
