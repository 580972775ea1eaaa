/*
 * Turns the duration and size limits into numbers the recorder can compare with: frame counts
 * known up front for WAV and AIFF, and a byte count checked while recording for M4A.
 */
#include "services/devices/RecordingLimits.h"

#include "services/devices/RecordingArguments.h"

#include <algorithm>
#include <cmath>

qint64 RecordingLimits::fileSizeLimit(VelkAudioFileType fileType) const
{
    if (fileType == VelkAudioFileType::appleM4A)
        return maxFileSize;
    return std::min(maxFileSize, pcmContainerMaxFileSize);
}

qint64 RecordingLimits::maxFramesByDuration(const AudioInputFormat& input) const
{
    if (!input.isValid())
        return 0;
    return qint64(std::floor(std::max(0.0, maxDurationSeconds) * input.sampleRate));
}

std::optional<qint64> RecordingLimits::maxFramesBySize(const AudioInputFormat& input, VelkAudioFileType fileType,
                                                       const std::optional<VelkRecordingSettings>& settings) const
{
    if (fileType == VelkAudioFileType::appleM4A)
        return std::nullopt;
    if (!input.isValid())
        return 0;
    // At the 4 GiB cap the room is 4294967296 - 4096 = 4294963200 bytes, or 1073740800 frames of 4
    // bytes. A limit below the allowance gives 0 frames, not a negative count.
    const qint64 room = std::max<qint64>(0, fileSizeLimit(fileType) - headerAllowance);
    return room / pcmBytesPerFrame(input, settings);
}

bool RecordingLimits::exceedsFileSize(VelkAudioFileType fileType, qint64 fileSize) const
{
    return fileType == VelkAudioFileType::appleM4A && fileSize >= fileSizeLimit(fileType);
}
