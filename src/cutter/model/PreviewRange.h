#pragma once

#include <QtGlobal>

#include <optional>

// The stretch of the source file the preview plays, in seconds from the
// file's start, with its level and fades: everything the player computes
// frames, the end and the volume from.
struct PreviewRange
{
    // The end counts as reached this long before it.
    static constexpr double endTolerance = 0.01;

    double start = 0;
    double duration = 0;
    float volume = 1;
    bool fadeIn = false;
    double fadeInDuration = 0;
    bool fadeOut = false;
    double fadeOutDuration = 0;

    struct Frames
    {
        qint64 start = 0;
        qint64 count = 0;

        friend bool operator==(const Frames&, const Frames&) = default;
    };

    // Whether the range can be scheduled at all at this rate: its times are
    // finite, it starts at 0 or later, and its first frame and its length
    // (below 2^32 frames) are numbers a frame position can hold. A range
    // outside them plays nothing and ends at once.
    bool liesWithinLimits(double sampleRate) const;

    // The frames to schedule: the start truncated toward zero, the count
    // truncated and cut to the file. Nothing when the range holds no whole
    // frame, starts at or past the file's end, or lies outside the limits.
    std::optional<Frames> frames(double sampleRate, qint64 fileLengthFrames) const;

    // Whether playback at file time t has reached the range's end (within the
    // tolerance). A time that is not a number counts as the end.
    bool isOverAt(double t) const;

    // The volume at file time t: ramped up over the fade-in from the start,
    // else down over the fade-out to the end, else the range's volume. The
    // fade-in wins where the two overlap.
    float volumeAt(double t) const;
};
