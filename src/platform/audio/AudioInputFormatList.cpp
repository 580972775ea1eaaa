/*
 * Turns a device's ranges into a concrete list, ordered by rate, then channel count, then sample
 * type.
 */
#include "platform/audio/AudioInputFormatList.h"

#include <array>

namespace {

constexpr std::array<int, 11> commonSampleRates{8000,  11025, 16000, 22050,  32000, 44100,
                                                48000, 88200, 96000, 176400, 192000};

} // namespace

QList<AudioInputFormat> audioInputFormats(const AudioInputCapabilities& capabilities)
{
    QList<int> channelCounts;
    // The preferred count may repeat 1 or 2, so duplicates are dropped: for a range of 1 to 32, a
    // preferred count of 2 gives 1, 2 and one of 6 gives 1, 2, 6.
    for (const int count : {1, 2, capabilities.preferred.channelCount}) {
        if (count >= capabilities.minimumChannelCount && count <= capabilities.maximumChannelCount && count > 0
            && !channelCounts.contains(count))
            channelCounts.append(count);
    }

    QList<AudioInputFormat> formats;
    for (const int rate : commonSampleRates) {
        if (rate < capabilities.minimumSampleRate || rate > capabilities.maximumSampleRate)
            continue;
        for (const int channels : channelCounts) {
            for (const AudioInputFormat::SampleType type : capabilities.sampleTypes)
                formats.append({rate, channels, type});
        }
    }
    // Catches a preferred format with an uncommon rate, say 37800; it goes last, outside the rate
    // order.
    if (capabilities.preferred.isValid() && !formats.contains(capabilities.preferred))
        formats.append(capabilities.preferred);
    return formats;
}
