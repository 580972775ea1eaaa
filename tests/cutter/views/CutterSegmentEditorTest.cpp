/*
 * Exercises the sheet that edits one segment, against a real segment and a bool value that says
 * whether the sheet is presented. Texts typed for the label, start and end reach the segment on
 * save, while the volume slider and fade switches write to it at once. The tests put the segment
 * in the state they need, build an editor on it, work its controls and then read back the segment,
 * the bool and two callback counters.
 */
#include "ScopedGermanLocale.h"
#include "TestValue.h"
#include "cutter/views/CommitField.h"
#include "cutter/views/CutterSegmentEditor.h"
#include "cutter/views/VolumeSlider.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class CutterSegmentEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start has more digits than its field shows. That tells a start left alone (12.3456)
        // from one written back from the field's text (12.35).
        segment = CutterSegment::create(QStringLiteral("Take"), 12.3456, 20);
        presented.set(true);
    }

    // The callbacks capture the fixture, so the editor must not outlive the test. Sound settings
    // that an opening editor should show have to be set on the segment before this call.
    std::unique_ptr<CutterSegmentEditor> makeEditor()
    {
        auto editor = std::make_unique<CutterSegmentEditor>(
            segment, [this] { ++appliedToAll; }, presented.binding(), [this] { ++relayed; });
        editor->show();
        return editor;
    }

    std::shared_ptr<CutterSegment> segment;
    TestValue<bool> presented;
    int appliedToAll = 0;
    int relayed = 0;
};

TEST_F(CutterSegmentEditorTest, OpensWithTheSegmentsTextsAndSoundSettings)
{
    segment->setVolume(0.5);
    segment->setFadeOut(true);
    const auto editor = makeEditor();
    EXPECT_EQ(editor->labelField()->text(), QStringLiteral("Take"));
    EXPECT_EQ(editor->startField()->text(), QStringLiteral("0:12.35"));
    EXPECT_EQ(editor->endField()->text(), QStringLiteral("0:20.00"));
    // 20 * log10(0.5) is about -6.02, shown with one decimal.
    EXPECT_EQ(editor->volumeLabel()->text(), QStringLiteral("Volume: -6.0 dB"));
    EXPECT_FALSE(editor->fadeInToggle()->isChecked());
    EXPECT_TRUE(editor->fadeInField()->isHidden());
    EXPECT_TRUE(editor->fadeOutToggle()->isChecked());
    EXPECT_FALSE(editor->fadeOutField()->isHidden());
    EXPECT_EQ(editor->fadeOutField()->text(), QStringLiteral("2"));
    // Filling the controls from the segment must not look like an edit, and the setters above ran
    // before there was an editor to relay them.
    EXPECT_EQ(relayed, 0);
}

TEST_F(CutterSegmentEditorTest, SaveAppliesTheTextsWithinTheirLowerLimitsAndCloses)
{
    struct Case
    {
        const char* label;
        const char* start; // nullptr: as filled
        const char* end;
        QString savedLabel;
        double savedStart;
        double savedEnd;
    };
    // An unreadable start or end keeps the segment's own value, so "abc" leaves 12.3456 and not
    // the 12.35 on screen. A readable one is only limited from below: "-3" becomes 0, and the end
    // 90.05 with start 90 becomes 90.1.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "Take", 12.35, 20},  // rounded to hundredths
        {"", nullptr, nullptr, "", 12.35, 20},
        {"a/b:c", nullptr, nullptr, "a/b:c", 12.35, 20}, // any label; export makes file names safe
        {nullptr, "1:30", "1:30.05", "Take", 90, 90.1},  // the end is raised to start + 0.1
        {nullptr, "-3", nullptr, "Take", 0, 20},
        {nullptr, "abc", nullptr, "Take", 12.3456, 20},
        {nullptr, "0:25", "abc", "Take", 25, 20},        // an unread end stays, even before the start
        {nullptr, "75", "1:20", "Take", 75, 80},
        {nullptr, nullptr, "1:2:3", "Take", 12.35, 20},
        {nullptr, nullptr, "1:", "Take", 12.35, 20},
        {nullptr, "1:30 ", nullptr, "Take", 12.3456, 20},
        {nullptr, "inf", "1e400", "Take", 12.3456, 20},
        {nullptr, "nan", "-nan", "Take", 12.3456, 20},
        {nullptr, "1e9", "2e9", "Take", 1e9, 2e9},       // no upper bound
    };
    // All rows share one segment, so its three texts' values and the flag are put back before a
    // new editor fills its fields from them.
    for (const Case& c : cases) {
        segment->setLabel(QStringLiteral("Take"));
        segment->setStartTime(12.3456);
        segment->setEndTime(20);
        presented.set(true);
        const auto editor = makeEditor();
        if (c.label)
            editor->labelField()->setText(QString::fromUtf8(c.label));
        if (c.start)
            editor->startField()->setText(QString::fromLatin1(c.start));
        if (c.end)
            editor->endField()->setText(QString::fromLatin1(c.end));
        editor->saveButton()->click();
        // gtest prints a null C string as (null), so rows that leave a field as filled can be
        // streamed too.
        EXPECT_EQ(segment->label(), c.savedLabel) << c.start << " " << c.end;
        // The tolerance is for sums such as 90 + 0.1, which need not equal the literal 90.1 bit
        // for bit.
        EXPECT_NEAR(segment->startTime(), c.savedStart, 1e-9) << c.start;
        EXPECT_NEAR(segment->endTime(), c.savedEnd, 1e-9) << c.end;
        EXPECT_FALSE(presented.value()) << c.start;
    }
}

TEST_F(CutterSegmentEditorTest, SaveWritesUpToThreeFieldsAndEachWriteIsRelayed)
{
    const auto editor = makeEditor();
    QSignalSpy changes(segment.get(), &CutterSegment::changed);
    editor->saveButton()->click();
    // Label, start and end are written although the label and the end keep their values; only the
    // start changes, from 12.3456 to 12.35.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(relayed, 3);
    editor->endField()->setText(QStringLiteral("x"));
    // The first save has set the flag to false, but nothing here destroys the editor, so it can
    // save again. The unread end is skipped and two writes are added: 3 + 2 = 5.
    editor->save();
    EXPECT_EQ(changes.count(), 5);
}

TEST_F(CutterSegmentEditorTest, CancelDropsTheTextsButKeepsTheLiveControls)
{
    const auto editor = makeEditor();
    editor->labelField()->setText(QStringLiteral("Other"));
    editor->startField()->setText(QStringLiteral("1:00"));
    editor->volumeSlider()->setValue(0);
    EXPECT_EQ(segment->volume(), 0);
    // A volume of 0 has no finite decibel value, so the text stops at -60.0.
    EXPECT_EQ(editor->volumeLabel()->text(), QStringLiteral("Volume: -60.0 dB"));
    editor->cancelButton()->click();
    EXPECT_FALSE(presented.value());
    EXPECT_EQ(segment->label(), QStringLiteral("Take"));
    // An exact comparison works because the start never went through its text.
    EXPECT_EQ(segment->startTime(), 12.3456);
    EXPECT_EQ(segment->volume(), 0);
}

TEST_F(CutterSegmentEditorTest, TheFadeFieldShowsOnlyWhileItsFadeIsOn)
{
    const auto editor = makeEditor();
    editor->fadeInToggle()->click();
    EXPECT_TRUE(segment->fadeIn());
    EXPECT_FALSE(editor->fadeInField()->isHidden());
    // The length is changed while the fade is on. Switching the fade off hides the field but must
    // keep 3.5 for the next time it is switched on.
    segment->setFadeInDuration(3.5);
    editor->fadeInToggle()->click();
    EXPECT_FALSE(segment->fadeIn());
    EXPECT_TRUE(editor->fadeInField()->isHidden());
    EXPECT_EQ(segment->fadeInDuration(), 3.5);
}

TEST_F(CutterSegmentEditorTest, AFadeLengthIsReadInTheUsersLocaleAndWrittenOncePerEdit)
{
    // Declared first, so the editor is filled, read and destroyed while the German locale still
    // holds.
    const ScopedGermanLocale german;
    segment->setFadeIn(true);
    const auto editor = makeEditor();
    editor->activateWindow();
    // Focus moves need an active window, and leaving the field is part of what is checked.
    if (!QTest::qWaitForWindowActive(editor.get()))
        GTEST_SKIP() << "the platform does not activate windows";
    CommitField* field = editor->fadeInField();
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    QSignalSpy writes(segment.get(), &CutterSegment::fadeInDurationChanged);
    field->setFocus();
    // With the old text selected, typing replaces the "2" instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1,5"));
    QTest::keyClick(field, Qt::Key_Return);
    editor->labelField()->setFocus(); // leaving the field does not write it again
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(segment->fadeInDuration(), 1.5);
    EXPECT_EQ(field->text(), QStringLiteral("1,5"));

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1.5.5"));
    QTest::keyClick(field, Qt::Key_Return);
    // Text that does not read as a number writes nothing, so the count stays at 1.
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("1,5")); // back to the value
}

TEST_F(CutterSegmentEditorTest, ApplyToAllLeavesTheSheetOpen)
{
    const auto editor = makeEditor();
    editor->applyToAllButton()->click();
    // The editor only reports the click; copying the sound to other segments is left to whoever
    // passed the callback.
    EXPECT_EQ(appliedToAll, 1);
    EXPECT_TRUE(presented.value());
}

TEST_F(CutterSegmentEditorTest, TheKeyboardSavesAndCancels)
{
    EXPECT_EQ(CutterSegmentEditor::formatTime(75.5), QStringLiteral("1:15.50"));
    EXPECT_EQ(CutterSegmentEditor::parseTime(QStringLiteral("1:15.5")), 75.5);
    auto editor = makeEditor();
    EXPECT_EQ(editor->saveButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(editor->cancelButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Escape));
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor.get()))
        GTEST_SKIP() << "the platform does not activate windows";
    editor->startField()->setFocus();
    editor->startField()->setText(QStringLiteral("1:00"));
    // The key goes to the text field that has the focus, not to the button, so this checks that
    // the shortcut works while typing.
    QTest::keyClick(editor->startField(), Qt::Key_Return, Qt::ControlModifier);
    // A button's shortcut presses it the way a click looks: a moment later.
    EXPECT_TRUE(halyard::test::waitUntil([&] { return !presented.value(); }));
    EXPECT_EQ(segment->startTime(), 60);

    presented.set(true);
    // The flag is set back to true first, because its fall to false is what shows the cancel
    // below. The assignment also destroys the first editor.
    editor = makeEditor();
    editor->activateWindow();
    // A failure here and not a skip, since the platform has already activated a window above.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    editor->labelField()->setFocus();
    editor->labelField()->setText(QStringLiteral("Dropped"));
    QTest::keyClick(editor->labelField(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(halyard::test::waitUntil([&] { return !presented.value(); }));
    EXPECT_EQ(segment->label(), QStringLiteral("Take"));
}

} // namespace
