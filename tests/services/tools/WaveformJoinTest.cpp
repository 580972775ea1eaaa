/*
 * Builds neighbouring stretches of a synthetic waveform and checks when WaveformJoin::join puts
 * them together. Each stretch carries a lead that repeats the values before it, and the join
 * depends on that lead matching the end of the stretch before. A case spoils the lead in one
 * particular way and says whether the join must still succeed. On success the result is the
 * stretches without their leads; on refusal it is an empty optional.
 */
#include "services/tools/WaveformJoin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Values that differ from their neighbours, as a noisy recording's do.
QList<float> varied(qsizetype from, qsizetype count)
{
    QList<float> values;
    // A value depends on its index alone, so overlapping ranges agree exactly. The first three are
    // about 0, 0.50 and -0.13, so a shift of one place shows clearly.
    for (qsizetype k = from; k < from + count; ++k)
        values.append(float(std::sin(double(k) * 1.7) * 0.5));
    return values;
}

// A stretch of `count` values from `first`, after a lead of `lead` values
// whose audio starts `shift` values from where it should.
WaveformPart stretch(qsizetype first, qsizetype count, qsizetype lead, qsizetype shift = 0)
{
    WaveformPart part;
    // With first 100, lead 40 and no shift, the lead holds values 60 to 99 and the stretch 100 to
    // 199. A shift of 1 makes the lead 61 to 100 and leaves the stretch itself alone.
    part.values = varied(first - lead + shift, lead) + varied(first, count);
    part.lead = lead;
    part.whole = true;
    return part;
}

WaveformPart silent(qsizetype first, qsizetype count, qsizetype lead = 0)
{
    WaveformPart part = stretch(first, count, lead);
    // The lead is silenced too, but its length still counts.
    part.values.fill(0);
    return part;
}

TEST(WaveformJoin, StretchesJoinWhenEachLeadShowsTheEndOfTheOneBefore)
{
    const auto settling = [](WaveformPart part) {
        // A decoder settling after its seek: the lead's first half is off.
        for (qsizetype k = 0; k < part.lead / 2; ++k)
            part.values[k] = 0;
        return part;
    };
    // A decoder that dithers, or a seek a sample or two off: every value
    // moves a little.
    const auto nudged = [](WaveformPart part, float by) {
        // Alternating signs move neighbours in opposite directions, which no shift or constant
        // offset would do.
        for (qsizetype k = 0; k < part.lead; ++k)
            part.values[k] += k % 2 == 0 ? by : -by;
        return part;
    };
    const auto unlike = [](WaveformPart part) {
        // Negating keeps every magnitude, so only a comparison that heeds the sign can refuse this
        // lead.
        for (qsizetype k = 0; k < part.lead; ++k)
            part.values[k] = -part.values[k];
        return part;
    };
    struct Case
    {
        const char* name;
        std::vector<WaveformPart> parts;
        bool joins;
    };
    const Case cases[] = {
        {"leads as the stretches before end", {stretch(0, 100, 0), stretch(100, 100, 40), stretch(200, 50, 40)}, true},
        {"a lead that settles in its first half", {stretch(0, 100, 0), settling(stretch(100, 100, 40))}, true},
        {"a lead that differs a little everywhere", {stretch(0, 100, 0), nudged(stretch(100, 100, 40), 0.02f)}, true},
        {"a lead of none", {stretch(0, 100, 0), stretch(100, 100, 0)}, true},
        {"a lead longer than the stretch before", {stretch(0, 10, 0), stretch(10, 100, 40)}, true},
        {"a lead one value late", {stretch(0, 100, 0), stretch(100, 100, 40, 1)}, false},
        {"a last lead some values early", {stretch(0, 100, 0), stretch(100, 100, 40), stretch(200, 50, 40, -6)},
         false},
        {"a lead that differs much everywhere", {stretch(0, 100, 0), nudged(stretch(100, 100, 40), 0.2f)}, false},
        {"a lead unlike the tail", {stretch(0, 100, 0), unlike(stretch(100, 100, 40))}, false},
        {"a lead of sound where the tail is silent", {silent(0, 100), stretch(100, 100, 40)}, false},
        {"silence on both sides", {silent(0, 100), silent(100, 100, 40)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WaveformPart> parts = c.parts;
        qsizetype total = 0;
        QList<float> expected;
        for (const WaveformPart& part : parts) {
            // Computed before the join, from the parts without their leads: the first case gives
            // 100 + 100 + 50 = 250 values.
            expected += part.values.mid(part.lead);
            total += part.ownCount();
        }
        const std::optional<QList<float>> joined = WaveformJoin::join(parts);
        ASSERT_EQ(joined.has_value(), c.joins);
        if (joined) {
            EXPECT_EQ(joined->size(), total);
            // Exact equality holds even after a nudged lead, because lead values are only compared
            // and never blended into the result.
            EXPECT_EQ(*joined, expected);
        }
    }
}

} // namespace
