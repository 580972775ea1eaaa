#include "services/devices/PcmLevels.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

using Type = AudioInputFormat::SampleType;

// One frame of the given channel values (fractions of full scale), stored as
// the sample type stores them.
QByteArray frame(Type type, const QList<double>& values)
{
    QByteArray bytes;
    for (const double value : values) {
        char sample[4];
        switch (type) {
        case Type::uint8:
            bytes.append(char(quint8(128 + std::lround(value * 128))));
            continue;
        case Type::int16:
            qToLittleEndian(qint16(std::lround(value * 32768)), sample);
            bytes.append(sample, 2);
            continue;
        case Type::int32:
            qToLittleEndian(qint32(std::lround(value * 2147483648.0)), sample);
            bytes.append(sample, 4);
            continue;
        case Type::float32: {
            const float f = float(value);
            std::memcpy(sample, &f, 4);
            bytes.append(sample, 4);
            continue;
        }
        }
    }
    return bytes;
}

TEST(PcmLevels, EachChannelsPowerIsItsRmsInDecibels)
{
    for (const Type type : {Type::uint8, Type::int16, Type::int32, Type::float32}) {
        SCOPED_TRACE(int(type));
        const AudioInputFormat format{48000, 3, type};
        // A square wave at half of full scale, a quarter held level, silence.
        const QByteArray pcm = frame(type, {0.5, 0.25, 0.0}) + frame(type, {-0.5, 0.25, 0.0});
        const QList<float> powers = pcmChannelPowers(pcm + pcm, format);
        ASSERT_EQ(powers.size(), 3);
        EXPECT_NEAR(powers[0], -6.0206, 0.01);
        EXPECT_NEAR(powers[1], -12.0412, 0.01);
        EXPECT_EQ(powers[2], -160.0f);
    }
}

TEST(PcmLevels, QuietAndEmptyStretchesAreFlooredAtMinus160)
{
    const AudioInputFormat stereo{44100, 2, Type::float32};
    EXPECT_EQ(pcmChannelPowers({}, stereo), (QList<float>{-160.0f, -160.0f}));
    // Half a frame is no frame.
    EXPECT_EQ(pcmChannelPowers(frame(Type::float32, {1.0}), stereo), (QList<float>{-160.0f, -160.0f}));
    // 1e-9 is -180 dB: below the floor.
    EXPECT_EQ(pcmChannelPowers(frame(Type::float32, {1e-9, 1.0}), stereo), (QList<float>{-160.0f, 0.0f}));
    // Samples that are not numbers count as silence.
    EXPECT_EQ(pcmChannelPowers(frame(Type::float32, {NAN, 0.0}), stereo), (QList<float>{-160.0f, -160.0f}));
    EXPECT_TRUE(pcmChannelPowers(frame(Type::int16, {0.5}), {44100, 0, Type::int16}).isEmpty());
}

} // namespace
