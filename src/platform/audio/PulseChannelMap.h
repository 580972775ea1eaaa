#pragma once

#include <pulse/channelmap.h>

// The speaker positions, in order, of FFmpeg's default layout for a number of
// channels (mono, stereo, 2.1, 4.0, 5.0, 5.1, 6.1, 7.1), which is the order in
// which the decoder writes a frame's samples.
pa_channel_map pulseChannelMap(int channelCount);
