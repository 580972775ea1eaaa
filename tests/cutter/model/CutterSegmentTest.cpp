// Segments, silence settings and export modes: the values of a cutter
// project, their stored forms and their defaults.
#include "cutter/model/CutterExportMode.h"
#include "cutter/model/CutterSegment.h"
#include "cutter/model/SilenceConfig.h"

#include "core/JsonCoding.h"
#include "core/PlatformError.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

#include <limits>

namespace {

// Pins down how cutter values are stored as JSON and how they behave in memory. The reading table
// starts from one minimal segment object, merges each row's changes over it, and either compares
// the fields read or expects JsonDecodingError. Other tests write a segment and read it back, or
// set fields and watch validity, equality and signals. Silence settings and export modes get
// shorter checks of the same kind. The tests share no changing state, so their order does not
// matter.
const QString anId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

QJsonObject requiredOnly()
{
    return QJsonObject{{"id", anId}, {"label", "Intro"}, {"startTime", 1.5}, {"endTime", 4.0}};
}

// The values after reads are the ones expected from the segment, and they start out equal to its
// defaults. A row spells them out only when it stores something else; a failing row can leave
// them, since the test returns before looking at them.
struct SegmentReading
{
    const char* name;
    QJsonObject extra; // merged over the four required keys
    // Taken out after extra is merged in, so a key named in both ends up missing.
    QStringList removed;
    bool reads;
    double volume = 1.0;
    bool fadeIn = false;
    double fadeInDuration = 2.0;
    bool fadeOut = false;
    double fadeOutDuration = 2.0;
};

class SegmentReadingTest : public ::testing::TestWithParam<SegmentReading>
{
};

TEST_P(SegmentReadingTest, ReadsOrFails)
{
    const SegmentReading& c = GetParam();
    QJsonObject json = requiredOnly();
    // insert() replaces a key that is already there: a null startTime overwrites the 1.5 and
    // leaves the key present but null, a different case from a removed key.
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
        json.insert(it.key(), it.value());
    for (const QString& key : c.removed)
        json.remove(key);

    if (!c.reads) {
        EXPECT_THROW(CutterSegment::fromJson(json), JsonDecodingError);
        return;
    }
    const std::shared_ptr<CutterSegment> segment = CutterSegment::fromJson(json);
    EXPECT_EQ(segment->id(), QUuid::fromString(anId));
    EXPECT_EQ(segment->label(), json.value("label").toString());
    EXPECT_EQ(segment->startTime(), json.value("startTime").toDouble());
    EXPECT_EQ(segment->endTime(), json.value("endTime").toDouble());
    EXPECT_EQ(segment->volume(), c.volume);
    EXPECT_EQ(segment->fadeIn(), c.fadeIn);
    EXPECT_EQ(segment->fadeInDuration(), c.fadeInDuration);
    EXPECT_EQ(segment->fadeOut(), c.fadeOut);
    EXPECT_EQ(segment->fadeOutDuration(), c.fadeOutDuration);
}

// Null counts as absent for optional keys, but a null startTime fails. Values are not converted
// between types: 1 is not true and "4" is not 4.0. The id must be plain hyphenated text; braces
// are refused although QUuid::fromString itself accepts them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentReadingTest,
    ::testing::Values(
        SegmentReading{"OnlyTheRequiredKeysGiveTheDefaults", {}, {}, true},
        SegmentReading{"NullOptionalsGiveTheDefaults",
                       {{"volume", QJsonValue::Null},
                        {"fadeIn", QJsonValue::Null},
                        {"fadeOutDuration", QJsonValue::Null}},
                       {},
                       true},
        SegmentReading{"EveryFieldStored",
                       {{"volume", 0.5}, {"fadeIn", true}, {"fadeInDuration", 0.25}, {"fadeOut", true},
                        {"fadeOutDuration", 3.0}},
                       {},
                       true,
                       0.5, true, 0.25, true, 3.0},
        SegmentReading{"UnknownKeysAreIgnored", {{"colour", "red"}}, {}, true},
        SegmentReading{"LowerCaseIdReads", {{"id", anId.toLower()}}, {}, true},
        SegmentReading{"VolumeAsTextFails", {{"volume", "loud"}}, {}, false},
        SegmentReading{"FadeInAsNumberFails", {{"fadeIn", 1}}, {}, false},
        SegmentReading{"MissingLabelFails", {}, {"label"}, false},
        SegmentReading{"NullStartFails", {{"startTime", QJsonValue::Null}}, {}, false},
        SegmentReading{"EndAsTextFails", {{"endTime", "4"}}, {}, false},
        SegmentReading{"IdThatIsNoUuidFails", {{"id", "segment-1"}}, {}, false},
        SegmentReading{"IdInBracesFails", {{"id", "{" + anId + "}"}}, {}, false},
        SegmentReading{"IdAsNumberFails", {{"id", 7}}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutterSegment, WritesAllNineKeysAndReadsBackTheSame)
{
    const std::shared_ptr<CutterSegment> read = CutterSegment::fromJson(requiredOnly());
    const QJsonObject written = read->toJson().toObject();
    // QJsonObject keeps its keys sorted, so the expected list is alphabetical. All nine appear
    // although only four were read, because defaults are written out too.
    EXPECT_EQ(written.keys(), (QStringList{"endTime", "fadeIn", "fadeInDuration", "fadeOut", "fadeOutDuration", "id",
                                           "label", "startTime", "volume"}));
    EXPECT_EQ(written.value("id").toString(), anId);

    read->setVolume(0.3);
    read->setFadeOut(true);
    read->setFadeOutDuration(0.75);
    const std::shared_ptr<CutterSegment> again = CutterSegment::fromJson(read->toJson());
    // Segments compare equal by id alone, so the stored forms are compared to catch a lost field.
    EXPECT_EQ(again->toJson(), read->toJson());
}

// JSON has no infinity or NaN: Qt would write null, and the project could
// never be opened again.
TEST(CutterSegment, ANumberThatIsNotFiniteRefusesToBeWritten)
{
    const std::shared_ptr<CutterSegment> segment = CutterSegment::create("Intro", 0, 1);
    segment->setEndTime(std::numeric_limits<double>::infinity());
    // Caught by hand instead of with EXPECT_THROW because the text matters: it has to name both
    // the segment and the field that cannot be written.
    try {
        segment->toJson();
        FAIL() << "an infinite end was written";
    } catch (const PlatformError& error) {
        EXPECT_TRUE(error.localizedDescription().contains("Intro")) << error.localizedDescription().toStdString();
        EXPECT_TRUE(error.localizedDescription().contains("end time")) << error.localizedDescription().toStdString();
    }
    // With the end finite again, the volume is the one thing left that can cause the second
    // refusal.
    segment->setEndTime(1);
    segment->setVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(segment->toJson(), PlatformError);
}

TEST(CutterSegment, NewSegmentsHaveTheirOwnIdAndTheDefaultSound)
{
    const std::shared_ptr<CutterSegment> a = CutterSegment::create("A", 10, 20);
    const std::shared_ptr<CutterSegment> b = CutterSegment::create("A", 10, 20);
    EXPECT_NE(a->id(), b->id());
    EXPECT_FALSE(*a == *b);
    EXPECT_EQ(a->volume(), 1.0);
    EXPECT_FALSE(a->fadeIn());
    EXPECT_FALSE(a->fadeOut());
    EXPECT_EQ(a->fadeInDuration(), 2.0);
    EXPECT_EQ(a->fadeOutDuration(), 2.0);
}

TEST(CutterSegment, EqualityAndHashFollowTheIdAlone)
{
    QJsonObject other = requiredOnly();
    other.insert("startTime", 100.0);
    other.insert("label", "Outro");
    const std::shared_ptr<CutterSegment> one = CutterSegment::fromJson(requiredOnly());
    const std::shared_ptr<CutterSegment> two = CutterSegment::fromJson(other);
    EXPECT_TRUE(*one == *two);
    // Qt's hash containers need equal values to hash alike, so label and start time must not enter
    // the hash.
    EXPECT_EQ(qHash(*one), qHash(*two));
}

struct Validity
{
    double start;
    double end;
    bool valid;
};

// The table puts the lower limit at 0.1, itself included, with no tolerance for rounding: 0.0 to
// 0.1 passes, while 10.0 to 10.1 gives about 0.0999999999999996 and fails.
TEST(CutterSegment, ValidityCountsTheComputedDifference)
{
    // 10.1 - 10.0 is just under 0.1 in doubles.
    const Validity cases[] = {{0.0, 0.1, true},  {0.0, 0.05, false}, {10.0, 10.1, false}, {10.0, 10.2, true},
                              {5.0, 5.0, false}, {6.0, 5.0, false},  {0.0, 3600.0, true}};
    for (const Validity& c : cases) {
        const std::shared_ptr<CutterSegment> segment = CutterSegment::create("s", c.start, c.end);
        EXPECT_EQ(segment->isValid(), c.valid) << c.start << " to " << c.end;
        // The duration is the plain difference and is not held at zero: 6.0 to 5.0 gives -1.0.
        EXPECT_EQ(segment->duration(), c.end - c.start);
    }
}

// Views redraw on the segment-wide announcement, which comes after the
// field's own, for every assignment, also of the same value.
TEST(CutterSegment, EveryAssignmentIsAnnounced)
{
    const std::shared_ptr<CutterSegment> segment = CutterSegment::create("s", 0, 1);
    QStringList heard;
    QObject::connect(segment.get(), &CutterSegment::volumeChanged, [&](double) { heard << "volume"; });
    QObject::connect(segment.get(), &CutterSegment::changed, [&] { heard << "changed"; });
    // A new segment has volume 1.0, so this sets the value already there and must still be heard.
    segment->setVolume(1.0);
    segment->setVolume(0.5);
    EXPECT_EQ(heard, (QStringList{"volume", "changed", "volume", "changed"}));

    // Made after the two volume calls, so it does not count them. Each of the seven setters below
    // repeats the current value, and 7 means one changed signal per call.
    QSignalSpy changes(segment.get(), &CutterSegment::changed);
    segment->setLabel("s");
    segment->setStartTime(0);
    segment->setEndTime(1);
    segment->setFadeIn(false);
    segment->setFadeInDuration(2);
    segment->setFadeOut(false);
    segment->setFadeOutDuration(2);
    EXPECT_EQ(changes.count(), 7);
}

TEST(SilenceConfig, DefaultsAndStoredForm)
{
    const SilenceConfig defaults;
    EXPECT_EQ(defaults.threshold, -30.0);
    EXPECT_EQ(defaults.minSilenceDuration, 1.0);
    EXPECT_EQ(SilenceConfig::storageKey, "silence_config");

    const SilenceConfig config{-42.5, 0.25};
    EXPECT_EQ(config.toJson(), (QJsonObject{{"threshold", -42.5}, {"minSilenceDuration", 0.25}}));
    EXPECT_EQ(SilenceConfig::fromJson(config.toJson()), config);
    // Unlike a segment's volume and fades, both settings are required: a missing
    // minSilenceDuration is refused, not filled with 1.0.
    EXPECT_THROW(SilenceConfig::fromJson(QJsonObject{{"threshold", -40}}), JsonDecodingError);
    EXPECT_THROW(SilenceConfig::fromJson(QJsonObject{{"threshold", "-40"}, {"minSilenceDuration", 1}}),
                 JsonDecodingError);
}

TEST(CutterExportMode, RawValuesAreExact)
{
    EXPECT_EQ(CutterExportMode::allCases(),
              (QList<CutterExportMode>{CutterExportMode::perSegment, CutterExportMode::merged}));
    EXPECT_EQ(CutterExportMode(CutterExportMode::merged).toJson(), QJsonValue("merged"));
    EXPECT_EQ(CutterExportMode::fromJson(QJsonValue("perSegment")), CutterExportMode::perSegment);
    // The match is case-sensitive. fromRawValue reports an unknown value by a result that tests
    // false, fromJson by throwing.
    EXPECT_FALSE(CutterExportMode::fromRawValue("Merged"));
    EXPECT_THROW(CutterExportMode::fromJson(QJsonValue("Merged")), JsonDecodingError);
}

} // namespace
