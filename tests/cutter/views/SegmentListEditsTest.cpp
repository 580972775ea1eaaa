/*
 * Checks the list operations and the row texts directly on segment objects, with no view or item
 * involved. Lists are built from a string with one letter per segment and read back as a string,
 * so an order can be compared at a glance. Operations that write to segments are also judged by
 * how many change signals they cause, which shows when nothing was touched.
 */
#include "cutter/views/SegmentListEdits.h"
#include "cutter/views/SegmentRowText.h"

#include <gtest/gtest.h>

namespace {

// Makes one segment for each character, all from 0 to 1 s, so the label is what tells them apart
// in a failure message. labels() is the way back.
CutterSegmentList segmentsLabelled(const QString& labels)
{
    CutterSegmentList segments;
    for (const QChar label : labels)
        segments << CutterSegment::create(QString(label), 0, 1);
    return segments;
}

QString labels(const CutterSegmentList& segments)
{
    QString text;
    for (const auto& segment : segments)
        text += segment->label();
    return text;
}

// The destination is a gap in the list as it was: 0 lies before the first row and 5 behind the
// last. Taking out rows above the gap moves it up. For rows 1 and 4 to gap 3, B and E leave ACD;
// one of them stood above the gap, so it becomes 2 and the result is ACBED.
TEST(SegmentListEdits, MovesRowsInFrontOfTheDestinationCountedBeforeTheMove)
{
    struct Case
    {
        QList<qsizetype> rows;
        qsizetype destination;
        const char* result;
    };
    const Case cases[] = {
        {{2}, 0, "CABDE"},      // the third row to the top
        {{0}, 5, "BCDEA"},      // the first to the end
        {{0}, 2, "BACDE"},      // in front of the third: behind the second
        {{1}, 1, "ABCDE"},      // in front of itself
        {{1}, 2, "ABCDE"},      // behind itself
        {{3}, 1, "ADBCE"},
        {{0, 2}, 4, "BDACE"},   // several keep their order
        {{3, 1}, 0, "BDACE"},   // whatever order they come in
        {{1, 4}, 3, "ACBED"},
        {{0, 1, 2, 3, 4}, 2, "ABCDE"},
        {{7}, 0, "ABCDE"},      // a row beyond the list moves nothing
    };
    const CutterSegmentList segments = segmentsLabelled(QStringLiteral("ABCDE"));
    for (const Case& c : cases) {
        const CutterSegmentList moved = SegmentListEdits::moved(segments, c.rows, c.destination);
        EXPECT_EQ(labels(moved), QString::fromLatin1(c.result)) << c.result;
        // The same objects, only reordered.
        for (const auto& segment : moved)
            EXPECT_TRUE(segments.contains(segment));
    }
}

TEST(SegmentListEdits, AppliesTheSoundSettingsOfOneRowToAll)
{
    CutterSegmentList segments;
    for (int i = 0; i < 3; ++i)
        segments << CutterSegment::create(QStringLiteral("S%1").arg(i), i * 10.0, i * 10.0 + 5);
    // Row 1 is the source and gets a value for each of the five settings.
    segments[1]->setVolume(0.5);
    segments[1]->setFadeIn(true);
    segments[1]->setFadeInDuration(1.0);
    segments[1]->setFadeOut(false);
    segments[1]->setFadeOutDuration(2.0);
    // The other rows start out with settings that contradict the source, so one that is not copied
    // stays visible: fade-out has to go from on to off in row 0, and its length from 7 to 2 in row
    // 2.
    segments[0]->setFadeOut(true);
    segments[2]->setFadeOutDuration(7.0);

    int announcements = 0;
    // Connected after the preparing writes, so only those of applyEffectsToAll() are counted.
    for (const auto& segment : segments)
        QObject::connect(segment.get(), &CutterSegment::changed, [&] { ++announcements; });

    SegmentListEdits::applyEffectsToAll(segments, 1);
    for (int i = 0; i < 3; ++i) {
        const CutterSegment& segment = *segments[i];
        EXPECT_EQ(segment.volume(), 0.5);
        EXPECT_TRUE(segment.fadeIn());
        EXPECT_EQ(segment.fadeInDuration(), 1.0);
        EXPECT_FALSE(segment.fadeOut());
        EXPECT_EQ(segment.fadeOutDuration(), 2.0);
        // Label and times belong to each row itself and have to survive the copying.
        EXPECT_EQ(segment.label(), QStringLiteral("S%1").arg(i));
        EXPECT_EQ(segment.startTime(), i * 10.0);
        EXPECT_EQ(segment.endTime(), i * 10.0 + 5);
    }
    // Five writes on each segment, the source's own included.
    EXPECT_EQ(announcements, 15);
}

TEST(SegmentListEdits, ApplyingFromAPositionNoLongerInTheListDoesNothing)
{
    CutterSegmentList segments = segmentsLabelled(QStringLiteral("AB"));
    // Makes row 0 differ from row 1, whose volume is 1.0, so a copy made despite the bad index
    // could be noticed.
    segments[0]->setVolume(0.25);
    int announcements = 0;
    for (const auto& segment : segments)
        QObject::connect(segment.get(), &CutterSegment::changed, [&] { ++announcements; });
    // 2 is the first position past a list of two; -1 is what a failed search for an index gives in
    // Qt.
    for (qsizetype index : {qsizetype(2), qsizetype(-1), qsizetype(100)})
        SegmentListEdits::applyEffectsToAll(segments, index);
    SegmentListEdits::applyEffectsToAll({}, 0);
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(segments[1]->volume(), 1.0);
}

// The result is the list's own object, or null when there is nothing to delete: no selection, an
// ID that is not in the list, or an empty list.
TEST(SegmentListEdits, TheDeleteCommandTakesTheFirstSegmentWithTheSelectedID)
{
    const CutterSegmentList segments = segmentsLabelled(QStringLiteral("ABC"));
    EXPECT_EQ(SegmentListEdits::deleteTarget(segments, segments[1]->id()), segments[1]);
    EXPECT_EQ(SegmentListEdits::deleteTarget(segments, std::nullopt), nullptr);
    EXPECT_EQ(SegmentListEdits::deleteTarget(segments, QUuid::createUuid()), nullptr);
    EXPECT_EQ(SegmentListEdits::deleteTarget({}, segments[0]->id()), nullptr);
}

TEST(SegmentRowText, NumbersLabelsAndTimes)
{
    struct Case
    {
        qsizetype index;
        const char* label;
        double start;
        double end;
        SegmentRowText text;
    };
    // Positions count from 0 but are shown from 1. Times are minutes, two digits of seconds and
    // hundredths: 65.5 s becomes 1:05.50, and the length 130.25 - 65.5 = 64.75 becomes 1:04.75. An
    // empty label turns into a dash while a single space is kept. An endless end makes the length
    // endless too, so both show the placeholder.
    const Case cases[] = {
        {0, "Intro", 65.5, 130.25, {"#1", "Intro", "1:05.50", "2:10.25", "(1:04.75)"}},
        {9, "", 0, 5.5, {"#10", "-", "0:00.00", "0:05.50", "(0:05.50)"}},
        // An end before the start shows a negative length.
        {2, " ", 20, 14.5, {"#3", " ", "0:20.00", "0:14.50", "(0:-5.50)"}},
        {3, "x", 0, std::numeric_limits<double>::infinity(), {"#4", "x", "0:00.00", "--:--.--", "(--:--.--)"}},
    };
    for (const Case& c : cases) {
        const auto segment = CutterSegment::create(QString::fromUtf8(c.label), c.start, c.end);
        const SegmentRowText text = SegmentRowText::of(c.index, *segment);
        // Compared field by field, so a failure names the text that is wrong.
        EXPECT_EQ(text.number, c.text.number);
        EXPECT_EQ(text.label, c.text.label);
        EXPECT_EQ(text.start, c.text.start);
        EXPECT_EQ(text.end, c.text.end);
        EXPECT_EQ(text.length, c.text.length);
    }
}

} // namespace
