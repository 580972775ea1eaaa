/*
 * Checks the list of recording formats offered for a device's capabilities: which rates, channel
 * counts and sample types it holds and in what order. Lists are compared either directly or as
 * short rate/channels/bits texts.
 */
#include "platform/audio/AudioInputFormatList.h"

#include <gtest/gtest.h>

namespace {

using Type = AudioInputFormat::SampleType;

QStringList described(const QList<AudioInputFormat>& formats)
{
    QStringList texts;
    for (const AudioInputFormat& f : formats)
        texts.append(QStringLiteral("%1/%2/%3").arg(f.sampleRate).arg(f.channelCount).arg(f.bitsPerSample()));
    return texts;
}

TEST(AudioInputFormatList, OffersCommonRatesInMonoStereoAndTheDevicesOwnChannels)
{
    AudioInputCapabilities microphone;
    microphone.minimumSampleRate = 16000;
    microphone.maximumSampleRate = 48000;
    microphone.minimumChannelCount = 1;
    microphone.maximumChannelCount = 4;
    microphone.sampleTypes = {Type::int16};
    microphone.preferred = {48000, 4, Type::int16};
    // Five common rates lie within 16000 to 48000, each with 1, 2 and the device's 4 channels in
    // the single sample type: 15 formats, sorted by rate and then by channels.
    EXPECT_EQ(described(audioInputFormats(microphone)),
              (QStringList{"16000/1/16", "16000/2/16", "16000/4/16", "22050/1/16", "22050/2/16", "22050/4/16",
                           "32000/1/16", "32000/2/16", "32000/4/16", "44100/1/16", "44100/2/16", "44100/4/16",
                           "48000/1/16", "48000/2/16", "48000/4/16"}));
}

TEST(AudioInputFormatList, KeepsWithinTheDeviceAndAddsAnUncommonPreferredFormat)
{
    AudioInputCapabilities stereoOnly;
    stereoOnly.minimumSampleRate = 44100;
    stereoOnly.maximumSampleRate = 44100;
    stereoOnly.minimumChannelCount = 2;
    stereoOnly.maximumChannelCount = 2;
    stereoOnly.sampleTypes = {Type::int16, Type::float32};
    stereoOnly.preferred = {44100, 2, Type::float32};
    EXPECT_EQ(audioInputFormats(stereoOnly),
              (QList<AudioInputFormat>{{44100, 2, Type::int16}, {44100, 2, Type::float32}}));

    // Keeps the two channels and both sample types of the device above. Of the common rates only
    // 8000 fits, and the preferred 7350, not a common rate, is added at the end.
    AudioInputCapabilities odd = stereoOnly;
    odd.minimumSampleRate = 1;
    odd.maximumSampleRate = 8000;
    odd.preferred = {7350, 2, Type::int16};
    EXPECT_EQ(described(audioInputFormats(odd)), (QStringList{"8000/2/16", "8000/2/32", "7350/2/16"}));

    // Capabilities left at their defaults offer nothing.
    EXPECT_TRUE(audioInputFormats({}).isEmpty());
}

} // namespace
