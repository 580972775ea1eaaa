/*
 * Describes how recorded samples are laid out and derives byte sizes from the sample type and
 * channel count.
 */
#pragma once

#include <QtGlobal>

// The layout of interleaved sample frames an input device records in.
struct AudioInputFormat
{
    enum class SampleType { uint8, int16, int32, float32 };

    int sampleRate = 0;
    int channelCount = 0;
    SampleType sampleType = SampleType::int16;

    int bytesPerSample() const
    {
        switch (sampleType) {
        case SampleType::uint8:
            return 1;
        case SampleType::int16:
            return 2;
        case SampleType::int32:
        case SampleType::float32:
            return 4;
        }
        // Reached only by a value outside the enumerators.
        return 0;
    }
    int bitsPerSample() const { return 8 * bytesPerSample(); }
    // Two channels of int16 give 2 × 2 = 4; a default format gives 0, so check isValid() before
    // dividing by this.
    int bytesPerFrame() const { return bytesPerSample() * channelCount; }
    bool isValid() const { return sampleRate > 0 && channelCount > 0; }

    bool operator==(const AudioInputFormat&) const = default;
};
