#include "services/tools/WaveformJoin.h"

#include <algorithm>
#include <cmath>

namespace WaveformJoin {

namespace {

// Beyond this two values differ: a few steps of a 16-bit sample.
constexpr float sameValue = 4.0f / 32768.0f;
// At most this share of the compared values may differ.
constexpr qsizetype differingShare = 8;

} // namespace

bool leadMatches(const WaveformPart& before, const WaveformPart& after)
{
    const qsizetype lead = std::min(after.lead, before.ownCount());
    const qsizetype compared = lead / 2;
    const float* const tail = before.values.constData() + before.values.size() - compared;
    const float* const settled = after.values.constData() + after.lead - compared;
    qsizetype differing = 0;
    for (qsizetype k = 0; k < compared; ++k) {
        if (std::abs(tail[k] - settled[k]) > sameValue)
            ++differing;
    }
    return differing * differingShare <= compared;
}

std::optional<QList<float>> join(std::vector<WaveformPart>& parts)
{
    qsizetype size = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && !leadMatches(parts[i - 1], parts[i]))
            return std::nullopt;
        size += parts[i].ownCount();
    }
    QList<float> joined(size);
    float* at = joined.data();
    for (WaveformPart& part : parts) {
        at = std::copy(part.values.cbegin() + part.lead, part.values.cend(), at);
        part.values = {};
    }
    return joined;
}

} // namespace WaveformJoin
