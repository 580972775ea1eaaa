#pragma once

#include "services/media/VelkCodecID.h"

#include <QString>

#include <optional>

// Channel layouts Debian's ffmpeg encoders cannot write, and what to ask for
// instead. Most encoders list the layouts they take and ffmpeg mixes any
// other source down to one of them on its own; libopus lists none and
// refuses what it cannot map ("Invalid channel layout 5.1(side) for specified
// mapping family -1"), so for it the layout is chosen here.
namespace EncoderLayouts {

// The layout to ask the encoder for in place of this one (ffmpeg's name, or
// empty when unknown, with its channel count), or nothing when the encoder
// takes it or ffmpeg mixes it down by itself. `chosen` tells a layout the
// user picked (which ffmpeg passes to the encoder as it is) from the source's
// own layout.
std::optional<QString> replacement(VelkCodecID codec, const QString& layout, int channels, bool chosen);

// The channel count of a layout named by ffmpeg, 0 for a name not known here.
int channelCount(const QString& layout);

} // namespace EncoderLayouts
