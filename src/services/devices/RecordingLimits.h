#pragma once

#include "platform/AudioInputFormat.h"
#include "services/devices/VelkRecordingSettings.h"

#include <QtGlobal>

#include <optional>

// How long and how large a recording may grow before the recorder ends it.
struct RecordingLimits
{
    // 4 hours.
    static constexpr double defaultMaxDurationSeconds = 14400.0;
    // 8 GiB.
    static constexpr qint64 defaultMaxFileSize = 8589934592;
    // WAV and AIFF describe their size in 32-bit fields, so no file of theirs
    // can hold more than 4 GiB.
    static constexpr qint64 pcmContainerMaxFileSize = 4294967296;
    // What the container's header may take beside the samples.
    static constexpr qint64 headerAllowance = 4096;

    double maxDurationSeconds = defaultMaxDurationSeconds;
    qint64 maxFileSize = defaultMaxFileSize;

    // The size limit of a file of that type: maxFileSize, capped at 4 GiB for
    // WAV and AIFF.
    qint64 fileSizeLimit(VelkAudioFileType fileType) const;

    // The most frames a recording of the input may hold by its duration.
    qint64 maxFramesByDuration(const AudioInputFormat& input) const;
    // The most frames a WAV or AIFF file may hold by its size: its samples
    // are stored as they are encoded, so the limit is met exactly. Nothing
    // for M4A, whose size is checked on disk instead (see exceedsFileSize()).
    std::optional<qint64> maxFramesBySize(const AudioInputFormat& input, VelkAudioFileType fileType,
                                          const std::optional<VelkRecordingSettings>& settings) const;

    // Whether a compressed file of that size has reached its limit.
    bool exceedsFileSize(VelkAudioFileType fileType, qint64 fileSize) const;
};
