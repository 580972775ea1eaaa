#pragma once

// The layout of interleaved sample frames handed to the output device.
struct PcmFormat
{
    enum class SampleType { int16, float32 };

    int sampleRate = 0;
    int channelCount = 0;
    SampleType sampleType = SampleType::float32;

    int bytesPerSample() const { return sampleType == SampleType::int16 ? 2 : 4; }
    int bytesPerFrame() const { return bytesPerSample() * channelCount; }
    bool isValid() const { return sampleRate > 0 && channelCount > 0; }

    bool operator==(const PcmFormat&) const = default;
};
