#include "services/tools/WaveformJoin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Values that differ from their neighbours, as a noisy recording's do.
QList<float> varied(qsizetype from, qsizetype count)
{
    QList<float> values;
    for (qsizetype k = from; k < from + count; ++k)
        values.append(float(std::sin(double(k) * 1.7) * 0.5));
    return values;
}

// A stretch of `count` values from `first`, after a lead of `lead` values
// whose audio starts `shift` values from where it should.
WaveformPart stretch(qsizetype first, qsizetype count, qsizetype lead, qsizetype shift = 0)
{
    WaveformPart part;
    part.values = varied(first - lead + shift, lead) + varied(first, count);
    part.lead = lead;
    part.whole = true;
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
    const auto roundedHere = [](WaveformPart part, qsizetype count) {
        for (qsizetype k = 0; k < count; ++k)
            part.values[part.lead - 1 - 3 * k] += 0.01f;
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
        {"a few values rounded otherwise", {stretch(0, 100, 0), roundedHere(stretch(100, 100, 40), 2)}, true},
        {"a lead of none", {stretch(0, 100, 0), stretch(100, 100, 0)}, true},
        {"a lead longer than the stretch before", {stretch(0, 10, 0), stretch(10, 100, 40)}, true},
        {"a lead one value late", {stretch(0, 100, 0), stretch(100, 100, 40, 1)}, false},
        {"a last lead some values early", {stretch(0, 100, 0), stretch(100, 100, 40), stretch(200, 50, 40, -6)},
         false},
        {"many values rounded otherwise", {stretch(0, 100, 0), roundedHere(stretch(100, 100, 40), 6)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WaveformPart> parts = c.parts;
        qsizetype total = 0;
        QList<float> expected;
        for (const WaveformPart& part : parts) {
            expected += part.values.mid(part.lead);
            total += part.ownCount();
        }
        const std::optional<QList<float>> joined = WaveformJoin::join(parts);
        ASSERT_EQ(joined.has_value(), c.joins);
        if (joined) {
            EXPECT_EQ(joined->size(), total);
            EXPECT_EQ(*joined, expected);
        }
    }
}

} // namespace
