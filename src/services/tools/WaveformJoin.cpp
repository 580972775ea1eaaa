/*
 * Checks each part's lead against the end of the part before it and, when all agree, copies the
 * parts' own values into one list.
 */
#include "services/tools/WaveformJoin.h"

#include <algorithm>
#include <cmath>

namespace WaveformJoin {

namespace {

// The share of the tail's size by which a lead may differ from it.
constexpr double allowedDifference = 0.25;

} // namespace

bool leadMatches(const WaveformPart& before, const WaveformPart& after)
{
    const qsizetype lead = std::min(after.lead, before.ownCount());
    // A lead of 25 values compares its last 12; one of 0 or 1 compares none and so matches.
    const qsizetype compared = lead / 2;
    const float* const tail = before.values.constData() + before.values.size() - compared;
    const float* const settled = after.values.constData() + after.lead - compared;
    double size = 0;
    double difference = 0;
    for (qsizetype k = 0; k < compared; ++k) {
        size += std::abs(tail[k]);
        difference += std::abs(tail[k] - settled[k]);
    }
    // Against a silent tail the limit is 0, so only a silent lead passes.
    return difference <= allowedDifference * size;
}

std::optional<QList<float>> join(std::vector<WaveformPart>& parts)
{
    qsizetype size = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Checked before the copying below, so a mismatch leaves the parts' values in place.
        if (i > 0 && !leadMatches(parts[i - 1], parts[i]))
            return std::nullopt;
        size += parts[i].ownCount();
    }
    QList<float> joined(size);
    float* at = joined.data();
    for (WaveformPart& part : parts) {
        at = std::copy(part.values.cbegin() + part.lead, part.values.cend(), at);
        // Released once copied, so memory falls as the join goes on.
        part.values = {};
    }
    return joined;
}

} // namespace WaveformJoin
