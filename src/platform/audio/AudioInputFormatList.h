#pragma once

#include "platform/AudioInputFormat.h"

#include <QList>

// What an input device says it can do: ranges and sample types rather than a
// list of formats.
struct AudioInputCapabilities
{
    int minimumSampleRate = 0;
    int maximumSampleRate = 0;
    int minimumChannelCount = 0;
    int maximumChannelCount = 0;
    QList<AudioInputFormat::SampleType> sampleTypes;
    AudioInputFormat preferred;
};

// The formats offered for a device: every common sample rate within its
// range, in mono, stereo and the device's own channel count, in each of its
// sample types, plus the preferred format when that is none of them. Sound
// servers accept a wide range of channel counts (often up to 32); only the
// ones a recording is likely to want are listed.
QList<AudioInputFormat> audioInputFormats(const AudioInputCapabilities& capabilities);
