// The sound server must be told the speakers in the order the decoder writes
// them, which is FFmpeg's default layout for the channel count.
#include "platform/audio/PulseChannelMap.h"

#include <gtest/gtest.h>

#include <map>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

TEST(PulseChannelMap, FollowsTheDecodersSpeakerOrderForEveryCount)
{
    const std::map<AVChannel, pa_channel_position_t> speakers{
        {AV_CHAN_FRONT_LEFT, PA_CHANNEL_POSITION_FRONT_LEFT},
        {AV_CHAN_FRONT_RIGHT, PA_CHANNEL_POSITION_FRONT_RIGHT},
        {AV_CHAN_FRONT_CENTER, PA_CHANNEL_POSITION_FRONT_CENTER},
        {AV_CHAN_LOW_FREQUENCY, PA_CHANNEL_POSITION_LFE},
        {AV_CHAN_BACK_LEFT, PA_CHANNEL_POSITION_REAR_LEFT},
        {AV_CHAN_BACK_RIGHT, PA_CHANNEL_POSITION_REAR_RIGHT},
        {AV_CHAN_BACK_CENTER, PA_CHANNEL_POSITION_REAR_CENTER},
        {AV_CHAN_SIDE_LEFT, PA_CHANNEL_POSITION_SIDE_LEFT},
        {AV_CHAN_SIDE_RIGHT, PA_CHANNEL_POSITION_SIDE_RIGHT},
    };
    for (int count = 2; count <= 8; ++count) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, count);
        const pa_channel_map map = pulseChannelMap(count);
        ASSERT_EQ(int(map.channels), count);
        EXPECT_TRUE(pa_channel_map_valid(&map));
        for (int i = 0; i < count; ++i) {
            const AVChannel channel = av_channel_layout_channel_from_index(&layout, unsigned(i));
            ASSERT_TRUE(speakers.count(channel)) << count << " channels, channel " << i;
            EXPECT_EQ(map.map[i], speakers.at(channel))
                << count << " channels, channel " << i << ": " << pa_channel_position_to_string(map.map[i]);
        }
        av_channel_layout_uninit(&layout);
    }
    // One channel is the server's mono; more than the decoder writes still map.
    const pa_channel_map mono = pulseChannelMap(1);
    EXPECT_EQ(int(mono.channels), 1);
    EXPECT_EQ(mono.map[0], PA_CHANNEL_POSITION_MONO);
    const pa_channel_map wide = pulseChannelMap(12);
    EXPECT_EQ(int(wide.channels), 12);
    EXPECT_TRUE(pa_channel_map_valid(&wide));
}

} // namespace
