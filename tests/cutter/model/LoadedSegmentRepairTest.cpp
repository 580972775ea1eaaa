// What opening a project mends in its segments: repeated ids and volumes or
// fade lengths the editor could never have set.
#include "cutter/model/CutterSegment.h"
#include "cutter/model/LoadedSegmentRepair.h"
#include "support/NonFinite.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

using halyard::test::inf;
using halyard::test::nan;

// Checks how segment records read from a project are mended in place, in two separate steps: one
// brings volumes and fade lengths into range and reports whether anything changed, the other
// replaces repeated ids and reports how many. Each test runs a table of records through its step
// and compares the outcome with what is expected. The constant is where an infinite fade length
// ends up, since fades have no smaller upper limit.
constexpr double largest = std::numeric_limits<double>::max();

TEST(LoadedSegmentRepair, VolumesAndFadeLengthsAreBroughtIntoTheEditorsRange)
{
    struct Case
    {
        const char* name;
        double volume, fadeIn, fadeOut;
        double wantVolume, wantFadeIn, wantFadeOut;
        bool changed;
    };
    // Volume is held to 0 to 2, fades to 0 or more. Infinities go to the nearer end, while NaN has
    // none and gets the default, 1.0 or 2.0. A fade of 1e308 is finite and stays, so that row
    // reports a change for its volume alone.
    const Case cases[] = {
        {"in range", 0.5, 0.25, 3.0, 0.5, 0.25, 3.0, false},
        {"the edges", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, false},
        {"the loudest the slider offers", 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, false},
        {"enormous", 1e308, 1e308, 1e308, 2.0, 1e308, 1e308, true},
        {"just above the slider", 2.0000001, 1, 1, 2.0, 1, 1, true},
        {"negative", -3.0, -1.0, -0.5, 0.0, 0.0, 0.0, true},
        {"not a number", nan, nan, nan, 1.0, 2.0, 2.0, true},
        {"infinite", inf, inf, inf, 2.0, largest, largest, true},
        {"minus infinity", -inf, -inf, -inf, 0.0, 0.0, 0.0, true},
        {"only one fade", 1.0, 1.0, -inf, 1.0, 1.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutterSegmentRecord segment = CutterSegment::create(QStringLiteral("A"), 0, 10)->record();
        segment.volume = c.volume;
        segment.fadeInDuration = c.fadeIn;
        segment.fadeOutDuration = c.fadeOut;

        EXPECT_EQ(LoadedSegmentRepair::bringIntoRange(segment), c.changed);

        // NaN equals nothing, itself included, so a NaN left in place would fail these
        // comparisons.
        EXPECT_EQ(segment.volume, c.wantVolume);
        EXPECT_EQ(segment.fadeInDuration, c.wantFadeIn);
        EXPECT_EQ(segment.fadeOutDuration, c.wantFadeOut);
        // Whatever was read can be saved again.
        EXPECT_NO_THROW(segment.toJson());
    }
}

TEST(LoadedSegmentRepair, ASegmentRepeatingAnEarlierIdGetsANewOneAndKeepsEverythingElse)
{
    // Each letter stands for one id, as a project file would hold it.
    struct Case
    {
        const char* ids;
        qsizetype replaced;
    };
    // The count is the length less the number of different letters: ABAB has 4 records and 2 ids,
    // so 2 are replaced.
    const Case cases[] = {{"", 0}, {"A", 0}, {"ABC", 0}, {"AA", 1}, {"AAA", 2}, {"ABAB", 2}, {"ABCA", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        const QString ids = QString::fromLatin1(c.ids);
        QList<CutterSegmentRecord> segments;
        QSet<QChar> seen;
        QList<bool> keepsItsId;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // The letter's code in hexadecimal fills the last two digits: A is 65, so its id ends
            // in 41.
            const QString id = QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(ids[i].unicode(), 2, 16);
            segments.append(CutterSegmentRecord::fromJson(QJsonObject{{"id", id},
                                                                {"label", QString::number(i)},
                                                                {"startTime", double(i)},
                                                                {"endTime", double(i) + 1},
                                                                {"volume", 0.5 + 0.1 * double(i)},
                                                                {"fadeIn", true},
                                                                {"fadeOutDuration", double(i)}}));
            // Asked before the insert below; afterwards the letter would count as seen even at its
            // first place.
            keepsItsId.append(!seen.contains(ids[i]));
            seen.insert(ids[i]);
        }
        const QList<CutterSegmentRecord> before = segments;

        EXPECT_EQ(LoadedSegmentRepair::giveRepeatedIdsNewOnes(segments), c.replaced);

        ASSERT_EQ(segments.size(), before.size());
        QSet<QUuid> distinct;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            distinct.insert(segments[i].id);
            // The first of each id keeps it; the others get a new one and
            // keep every value.
            EXPECT_EQ(segments[i].id == before[i].id, keepsItsId[i]) << i;
            CutterSegmentRecord was = before[i];
            // Takes over the new id, so that the id cannot make the comparison fail and another
            // changed value can.
            was.id = segments[i].id;
            EXPECT_EQ(segments[i], was) << i;
        }
        // New ids must also differ from the kept ones and from each other.
        EXPECT_EQ(distinct.size(), segments.size());
    }
}

} // namespace
