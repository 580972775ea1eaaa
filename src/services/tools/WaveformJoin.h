#pragma once

#include "services/tools/WaveformPeaks.h"

#include <QList>

#include <optional>
#include <vector>

// Joins the parts of a waveform read in consecutive stretches. Each part but
// the first decoded its lead from a seek: those values stand for the same
// audio as the last ones of the part before, and a decoder whose seek lands
// elsewhere than asked (one that times its packets coarsely) shows there as
// a lead that does not match.
namespace WaveformJoin {

// Whether `after`'s lead shows the audio that ends `before`. The lead's first
// half is not compared: a lossy decoder needs it to settle after the seek.
// The rest matches while it differs from the tail by at most a quarter of the
// tail's size (both summed over their values): a seek a few samples off, or a
// decoder that dithers, moves the values a little, while a lead a value or
// more out of place differs about as much as the values are large.
bool leadMatches(const WaveformPart& before, const WaveformPart& after);

// The parts' own values, in order, when every lead matches the part before
// it; nothing when one does not. Takes the parts' values away.
std::optional<QList<float>> join(std::vector<WaveformPart>& parts);

} // namespace WaveformJoin
