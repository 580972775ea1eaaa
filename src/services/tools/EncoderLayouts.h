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

// The layout in which a lossless encoder is to take a source's channels one
// for one, so that it writes every one of them, or nothing where ffmpeg keeps
// them all by itself. ffmpeg mixes a source whose layout the encoder does not
// take into one it does (a source without a layout counts as the usual layout
// of its channel count); for ALAC that layout has a channel fewer for 2.1,
// 3.1, 7.1 and octagonal, and so for 3 or 8 channels that name no speakers.
std::optional<QString> channelForChannel(VelkCodecID codec, const QString& layout, int channels);

// The channel count of a layout named by ffmpeg, 0 for a name not known here.
int channelCount(const QString& layout);

} // namespace EncoderLayouts
