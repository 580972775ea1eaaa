/*
 * Tells PulseAudio which speaker each sample of an interleaved frame belongs to. Counts from 1 to
 * 8 select a fixed list that mapOf() turns into a map; other counts get a map built by PulseAudio
 * itself.
 */
#include "platform/audio/PulseChannelMap.h"

#include <initializer_list>

namespace {

// Initialising sets the channel count to 0, so it doubles as the next free index: {fl, fr} fills
// entries 0 and 1 and leaves a count of 2.
pa_channel_map mapOf(std::initializer_list<pa_channel_position_t> positions)
{
    pa_channel_map map;
    pa_channel_map_init(&map);
    for (const pa_channel_position_t position : positions)
        map.map[map.channels++] = position;
    return map;
}

} // namespace

pa_channel_map pulseChannelMap(int channelCount)
{
    constexpr pa_channel_position_t fl = PA_CHANNEL_POSITION_FRONT_LEFT;
    constexpr pa_channel_position_t fr = PA_CHANNEL_POSITION_FRONT_RIGHT;
    constexpr pa_channel_position_t fc = PA_CHANNEL_POSITION_FRONT_CENTER;
    constexpr pa_channel_position_t lfe = PA_CHANNEL_POSITION_LFE;
    constexpr pa_channel_position_t bl = PA_CHANNEL_POSITION_REAR_LEFT;
    constexpr pa_channel_position_t br = PA_CHANNEL_POSITION_REAR_RIGHT;
    constexpr pa_channel_position_t bc = PA_CHANNEL_POSITION_REAR_CENTER;
    constexpr pa_channel_position_t sl = PA_CHANNEL_POSITION_SIDE_LEFT;
    constexpr pa_channel_position_t sr = PA_CHANNEL_POSITION_SIDE_RIGHT;
    switch (channelCount) {
    case 1:
        return mapOf({PA_CHANNEL_POSITION_MONO});
    case 2:
        return mapOf({fl, fr});
    case 3:
        // The third sample is the low-frequency channel here, not a front centre as with four
        // channels or more.
        return mapOf({fl, fr, lfe});
    case 4:
        return mapOf({fl, fr, fc, bc});
    case 5:
        return mapOf({fl, fr, fc, bl, br});
    case 6:
        return mapOf({fl, fr, fc, lfe, bl, br});
    case 7:
        // The single rear centre comes before the two sides; swapping entries would send samples
        // to the wrong speakers.
        return mapOf({fl, fr, fc, lfe, bc, sl, sr});
    case 8:
        return mapOf({fl, fr, fc, lfe, bl, br, sl, sr});
    default:
        break;
    }
    // The decoder mixes more channels down; any count still gets a map.
    pa_channel_map map;
    pa_channel_map_init_extend(&map, unsigned(channelCount), PA_CHANNEL_MAP_WAVEEX);
    return map;
}
