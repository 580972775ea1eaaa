/*
 * Converts a stretch of time in seconds into whole frames, an end test and a volume. The methods
 * are const and share only the range's fields, so they can be called in any order. Only frames()
 * checks the limits first, because its casts to qint64 need them.
 */
#include "cutter/model/PreviewRange.h"

#include <algorithm>
#include <cmath>

namespace {

// 2^63 and 2^32: a double below them truncates into a signed 64-bit frame
// position and an unsigned 32-bit count without leaving their range.
constexpr double positionLimit = 9223372036854775808.0;
constexpr double countLimit = 4294967296.0;

} // namespace

bool PreviewRange::liesWithinLimits(double sampleRate) const
{
    if (!std::isfinite(start) || !std::isfinite(duration) || !std::isfinite(sampleRate) || sampleRate <= 0)
        return false;
    const double firstFrame = start * sampleRate;
    const double frameCount = duration * sampleRate;
    // A product that overflows to infinity fails here; a negative duration passes and is dropped
    // by frames().
    return start >= 0 && firstFrame < positionLimit && frameCount < countLimit;
}

std::optional<PreviewRange::Frames> PreviewRange::frames(double sampleRate, qint64 fileLengthFrames) const
{
    if (!liesWithinLimits(sampleRate))
        return std::nullopt;
    const auto first = qint64(start * sampleRate);
    const double count = std::trunc(duration * sampleRate);
    if (count <= 0 || fileLengthFrames <= first)
        return std::nullopt;
    // With start 2, duration 3, rate 100 and a 400-frame file, first is 200 and the count is cut
    // from 300 to 200.
    return Frames{first, std::min(qint64(count), fileLengthFrames - first)};
}

bool PreviewRange::isOverAt(double t) const
{
    // Written as a negated "less than" because comparisons with NaN are false.
    return !(t < start + duration - endTolerance);
}

float PreviewRange::volumeAt(double t) const
{
    const double relative = t - start;
    if (fadeIn && fadeInDuration > 0 && relative < fadeInDuration)
        return volume * float(relative / fadeInDuration);
    // A fade-out longer than the range starts partway down: duration 2 with fade 4 begins at half
    // volume.
    if (fadeOut && fadeOutDuration > 0 && relative >= duration - fadeOutDuration) {
        const double share = (duration - relative) / fadeOutDuration;
        // Not a number counts as 0 as well.
        return volume * float(share > 0 ? share : 0.0);
    }
    return volume;
}
