/*
 * Exercises a strip of fields, a slider and toggles bound to one cut segment, in both directions.
 * Edits made in the controls must land in the segment and raise a counter through the strip's
 * callback; changes made to the segment must show in the controls and leave the counter alone.
 * Each test starts from a fresh segment of 10 to 20 s in a file of 60 s. Text arrives as key
 * events, with Return as the commit.
 */
#include "ScopedGermanLocale.h"
#include "cutter/views/CommitField.h"
#include "cutter/views/SegmentPropertyControlsView.h"
#include "cutter/views/VolumeSlider.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

class SegmentPropertyControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        segment = CutterSegment::create(QStringLiteral("S"), 10, 20);
        strip = std::make_unique<SegmentPropertyControlsView>(segment, 60, [this] { ++changes; });
        strip->show();
    }

    static void type(CommitField* field, const QString& text)
    {
        field->setFocus();
        // The typed keys replace the selected old text. An empty string sends no keys, so Return
        // then reaches a field that was not edited.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    std::shared_ptr<CutterSegment> segment;
    // Declared after the segment, so it is destroyed first, while the fixture still holds the
    // segment.
    std::unique_ptr<SegmentPropertyControlsView> strip;
    int changes = 0;
};

TEST_F(SegmentPropertyControlsTest, TypedTimesAreLimitedAgainstTheOtherEndAndTheFile)
{
    struct Case
    {
        double start;
        double end;
        bool startField;
        const char* typed;
        double savedStart;
        double savedEnd;
        const char* shown;
    };
    // The shortest length is 0.1 s: 25 against an end of 20 becomes 19.9. Where both limits clash,
    // the file wins: 59.95 + 0.1 would pass 60, so the end stays 60, and 0.05 - 0.1 is below zero,
    // so the start stays 0.
    const Case cases[] = {
        {10, 20, true, "25", 19.9, 20, "19.90"},
        {10, 20, true, "-4", 0, 20, "0.00"},
        {10, 20, true, "12.5", 12.5, 20, "12.50"},
        {10, 20, false, "5", 10, 10.1, "10.10"},
        {10, 20, false, "75", 10, 60, "60.00"},
        {59.95, 60, false, "59", 59.95, 60, "60.00"},
        {0, 0.05, true, "3", 0, 0.05, "0.00"},
    };
    for (const Case& c : cases) {
        segment->setStartTime(c.start);
        segment->setEndTime(c.end);
        changes = 0;
        CommitField* field = c.startField ? strip->startField() : strip->endField();
        type(field, QString::fromLatin1(c.typed));
        EXPECT_NEAR(segment->startTime(), c.savedStart, 1e-9) << c.typed;
        EXPECT_NEAR(segment->endTime(), c.savedEnd, 1e-9) << c.typed;
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.typed;
        // The last two rows end on the value the segment already had and still count as one edit.
        EXPECT_EQ(changes, 1) << c.typed;
    }
}

TEST_F(SegmentPropertyControlsTest, TextThatDoesNotReadWritesNothing)
{
    // 1e400 is beyond the range of a double; inf and nan must not get through as numbers either.
    for (const char* typed : {"abc", "", "inf", "nan", "1e400", "1:30"}) {
        type(strip->startField(), QString::fromLatin1(typed));
        type(strip->fadeInField(), QString::fromLatin1(typed));
        EXPECT_EQ(segment->startTime(), 10) << typed;
        // 2 is the fade length a new segment has here; no test step sets it.
        EXPECT_EQ(segment->fadeInDuration(), 2) << typed;
        EXPECT_EQ(strip->startField()->text(), QStringLiteral("10.00")) << typed;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(SegmentPropertyControlsTest, EachCommittedEditCallsOnChangedOnce)
{
    // Focus moves, and with it the commit on leaving a field, only in the active window.
    strip->activateWindow();
    if (!QTest::qWaitForWindowActive(strip.get()))
        GTEST_SKIP() << "the platform does not activate windows";
    QSignalSpy starts(segment.get(), &CutterSegment::startTimeChanged);
    type(strip->startField(), QStringLiteral("11"));
    strip->endField()->setFocus(); // leaving after Return commits nothing more
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(starts.count(), 1);

    // Leaving the field after an edit commits it once.
    strip->startField()->setFocus();
    strip->startField()->selectAll();
    QTest::keyClicks(strip->startField(), QStringLiteral("12"));
    strip->endField()->setFocus();
    // No Return was pressed: the focus moving to the end field is what commits the 12.
    EXPECT_EQ(segment->startTime(), 12);
    EXPECT_EQ(changes, 2);

    // Return without an edit is no edit.
    QTest::keyClick(strip->endField(), Qt::Key_Return);
    EXPECT_EQ(changes, 2);
}

TEST_F(SegmentPropertyControlsTest, TheVolumeSliderWritesEveryValueItReports)
{
    // The slider counts in thousandths, so 500 is a volume of 0.5, and 20 · log10(0.5) is about
    // -6.0 dB. At 0 the logarithm has no finite value, and the label shows -60.0 dB.
    strip->volumeSlider()->setValue(500);
    EXPECT_EQ(segment->volume(), 0.5);
    EXPECT_EQ(strip->decibelLabel()->text(), QStringLiteral("-6.0 dB"));
    strip->volumeSlider()->setValue(0);
    EXPECT_EQ(strip->decibelLabel()->text(), QStringLiteral("-60.0 dB"));
    EXPECT_EQ(changes, 2);
}

TEST_F(SegmentPropertyControlsTest, AFadeLengthStaysVisibleButDisabledWhileItsFadeIsOff)
{
    segment->setFadeInDuration(1.25);
    EXPECT_FALSE(strip->fadeInField()->isHidden());
    EXPECT_FALSE(strip->fadeInField()->isEnabled());
    EXPECT_EQ(strip->fadeInField()->text(), QStringLiteral("1.25"));
    strip->fadeInToggle()->click();
    EXPECT_TRUE(segment->fadeIn());
    EXPECT_TRUE(strip->fadeInField()->isEnabled());
    EXPECT_EQ(changes, 1);
    type(strip->fadeInField(), QStringLiteral("-3")); // no bounds on a length
    EXPECT_EQ(segment->fadeInDuration(), -3);
    strip->fadeOutToggle()->click();
    EXPECT_TRUE(segment->fadeOut());
    // Three edits: the fade-in toggle, the typed length and the fade-out toggle. Setting 1.25 on
    // the segment was not one.
    EXPECT_EQ(changes, 3);
}

TEST_F(SegmentPropertyControlsTest, FollowsChangesFromElsewhereWithoutWritingBack)
{
    QSignalSpy writes(segment.get(), &CutterSegment::changed);
    // More digits than the field shows: writing the displayed 12.35 back would change the segment,
    // which the last check on its start time would catch.
    segment->setStartTime(12.3456);
    segment->setVolume(2);
    segment->setFadeOut(true);
    EXPECT_EQ(strip->startField()->text(), QStringLiteral("12.35"));
    EXPECT_EQ(strip->decibelLabel()->text(), QStringLiteral("6.0 dB"));
    EXPECT_EQ(strip->volumeSlider()->volume(), 2);
    EXPECT_TRUE(strip->fadeOutToggle()->isChecked());
    // One signal for each of the three setters; a fourth would be the strip writing back.
    EXPECT_EQ(writes.count(), 3);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(segment->startTime(), 12.3456);

    const auto other = CutterSegment::create(QStringLiteral("T"), 1, 2);
    strip->setSegment(other);
    EXPECT_EQ(strip->startField()->text(), QStringLiteral("1.00"));
    // The fixture still holds the old segment, so this changes a live object that the strip must
    // no longer follow.
    segment->setStartTime(5);
    EXPECT_EQ(strip->startField()->text(), QStringLiteral("1.00"));
}

TEST_F(SegmentPropertyControlsTest, NumbersFollowTheUsersLocale)
{
    // The strip was built before the locale changed, so its text has to be formatted at each
    // update, not with a locale kept from construction.
    const ScopedGermanLocale german;
    segment->setStartTime(12.3456);
    EXPECT_EQ(strip->startField()->text(), QStringLiteral("12,35"));
    EXPECT_EQ(segment->startTime(), 12.3456);
    type(strip->endField(), QStringLiteral("30,5"));
    EXPECT_EQ(segment->endTime(), 30.5);
    EXPECT_EQ(strip->endField()->text(), QStringLiteral("30,50"));
}

} // namespace
