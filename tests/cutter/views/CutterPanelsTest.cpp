/*
 * Drives the effects and settings panels through their own widgets and checks both directions of
 * each binding: a user's action has to reach the bound value, and a value set from outside has to
 * reach the widget's text. The fixtures own the TestValue objects and give their bindings to a
 * fresh panel, which a test holds locally, so the values outlive the panel. Tests compare writes()
 * as well as value(), because set() is not counted there: a higher count means that the panel
 * wrote.
 */
#include "TestValue.h"
#include "cutter/views/CommitField.h"
#include "cutter/views/CutterEffectsView.h"
#include "cutter/views/CutterSettingView.h"
#include "cutter/views/VolumeSlider.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <limits>

namespace {

class CutterEffectsViewTest : public ::testing::Test
{
protected:
    std::unique_ptr<CutterEffectsView> makePanel()
    {
        return std::make_unique<CutterEffectsView>(volume.binding(), fadeIn.binding(), fadeInDuration.binding(),
                                                   fadeOut.binding(), fadeOutDuration.binding(),
                                                   [this] { ++appliedToAll; });
    }
    // Types as a user would. Selecting everything first makes the new text replace the old. An
    // empty text produces no key clicks, so Backspace has to delete the selection before Return
    // commits.
    static void submit(CommitField* field, const QString& text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    TestValue<double> volume{1.0};
    TestValue<bool> fadeIn{true};
    TestValue<double> fadeInDuration{1.26};
    TestValue<bool> fadeOut{false};
    TestValue<double> fadeOutDuration{2.0};
    int appliedToAll = 0;
};

TEST_F(CutterEffectsViewTest, LengthFieldsShowOneDecimalAndTakeWhatReadsOnReturn)
{
    const auto panel = makePanel();
    // Until it is shown the field reads 2.0, not the bound 1.26. show() brings in the bound value,
    // and one decimal turns 1.26 into 1.3.
    EXPECT_EQ(panel->fadeInField()->text(), QStringLiteral("2.0"));
    panel->show();
    EXPECT_EQ(panel->fadeInField()->text(), QStringLiteral("1.3"));
    submit(panel->fadeInField(), QStringLiteral("3"));
    EXPECT_EQ(fadeInDuration.value(), 3.0);
    EXPECT_EQ(panel->fadeInField()->text(), QStringLiteral("3.0"));
    // A decimal comma, nothing at all, infinity and a number too large for a double are all
    // refused. The typed text stays in the field and the binding is not written, so the count
    // below is 2: one for 3 and one for -1e2.
    for (const char* unread : {"3,5", "", "inf", "1e400"}) {
        submit(panel->fadeInField(), QString::fromLatin1(unread));
        EXPECT_EQ(panel->fadeInField()->text(), QString::fromLatin1(unread));
    }
    submit(panel->fadeInField(), QStringLiteral("-1e2")); // no bounds
    EXPECT_EQ(fadeInDuration.value(), -100);
    EXPECT_EQ(fadeInDuration.writes(), 2);
    // 0.25 is exact in binary, so one decimal is a true tie, and it goes to the even digit: 0.2,
    // not 0.3.
    fadeInDuration.set(0.25);
    EXPECT_EQ(panel->fadeInField()->text(), QStringLiteral("0.2"));
}

TEST_F(CutterEffectsViewTest, LeavingALengthFieldWritesNothing)
{
    const auto panel = makePanel();
    panel->show();
    panel->activateWindow();
    // Focus moves only count in an active window. Without one the field would never really lose
    // focus, and the test would pass without having tried anything.
    if (!QTest::qWaitForWindowActive(panel.get()))
        GTEST_SKIP() << "the platform does not activate windows";
    panel->fadeInField()->setFocus();
    panel->fadeInField()->selectAll();
    QTest::keyClicks(panel->fadeInField(), QStringLiteral("4"));
    // Taking the focus away with "4" typed and no Return must leave the binding alone.
    panel->volumeSlider()->setFocus();
    EXPECT_EQ(fadeInDuration.writes(), 0);
}

TEST_F(CutterEffectsViewTest, VolumeAndFadeSwitchesEditTheirBindings)
{
    const auto panel = makePanel();
    panel->show();
    EXPECT_EQ(panel->volumeLabel()->text(), QStringLiteral("Volume: 0.0 dB"));
    // The slider counts thousandths: 500 is a gain of 0.5, and 20 * log10(0.5) is about -6.02,
    // shown as -6.0 dB.
    panel->volumeSlider()->setValue(500);
    EXPECT_EQ(volume.value(), 0.5);
    EXPECT_EQ(panel->volumeLabel()->text(), QStringLiteral("Volume: -6.0 dB"));
    EXPECT_TRUE(panel->fadeOutField()->isHidden());
    panel->fadeOutToggle()->click();
    EXPECT_TRUE(fadeOut.value());
    EXPECT_FALSE(panel->fadeOutField()->isHidden());
    panel->fadeInToggle()->click();
    EXPECT_FALSE(fadeIn.value());
    EXPECT_TRUE(panel->fadeInField()->isHidden());
    panel->applyToAllButton()->click();
    EXPECT_EQ(appliedToAll, 1);
    // Silence has no finite level in decibels, so the label stops at -60.0. The count of 1 comes
    // from the slider move above: following an outside change writes nothing back.
    volume.set(0);
    EXPECT_EQ(panel->volumeLabel()->text(), QStringLiteral("Volume: -60.0 dB"));
    EXPECT_EQ(volume.writes(), 1);
}

class CutterSettingViewTest : public ::testing::Test
{
protected:
    // The panel comes back already shown, so tests start with widgets that have read their
    // bindings.
    std::unique_ptr<CutterSettingView> makePanel()
    {
        auto panel = std::make_unique<CutterSettingView>(format.binding(), threshold.binding(), minDuration.binding());
        panel->show();
        return panel;
    }

    TestValue<VelkMediaFormat> format;
    TestValue<double> threshold{-30.7};
    TestValue<double> minDuration{1.0};
};

TEST_F(CutterSettingViewTest, PickersChangeOnlyTheirPartOfTheFormat)
{
    const auto panel = makePanel();
    QStringList containers;
    for (int i = 0; i < panel->formatPicker()->count(); ++i)
        containers << panel->formatPicker()->itemText(i);
    EXPECT_EQ(containers, (QStringList{"aiff", "mp2", "mp3", "m4a", "flac", "wav", "oga", "mka", "opus"}));
    EXPECT_EQ(panel->formatPicker()->currentText(), QStringLiteral("mp3"));
    // A format that keeps the source's rate shows 44100.
    EXPECT_EQ(panel->ratePicker()->currentText(), QStringLiteral("44100"));

    const VelkMediaFormat before = format.value();
    panel->ratePicker()->setCurrentIndex(1);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // by hand.
    emit panel->ratePicker()->activated(1);
    VelkMediaFormat expected = before;
    expected.sampleRate = 48000;
    EXPECT_EQ(format.value(), expected);

    // Index 4 is flac in the list above. The expected format still has the 48000 picked before, so
    // changing the container must keep the rate.
    emit panel->formatPicker()->activated(4);
    expected.formatID = VelkFormatID::flac_f;
    EXPECT_EQ(format.value(), expected);
    EXPECT_EQ(format.writes(), 2);

    // 22050 is not among the offered rates. The picker then has no current entry, and it must not
    // write a rate it does offer over the bound one.
    expected.sampleRate = 22050;
    format.set(expected);
    EXPECT_EQ(panel->ratePicker()->currentIndex(), -1);
    EXPECT_EQ(panel->formatPicker()->currentText(), QStringLiteral("flac"));
    EXPECT_EQ(format.writes(), 2);
}

TEST_F(CutterSettingViewTest, TheLevelReadsAsAWholeNumberAndTheStepperStaysInItsRange)
{
    const auto panel = makePanel();
    // The fraction is cut off towards zero: -30.7 reads -30, where rounding would give -31.
    EXPECT_EQ(panel->thresholdLabel()->text(), QStringLiteral("Threshold: -30 dB"));
    EXPECT_EQ(panel->minDurationLabel()->text(), QStringLiteral("1.0 s"));
    EXPECT_EQ(threshold.writes(), 0);
    // The slider counts tenths of a decibel, so -455 is -45.5.
    panel->thresholdSlider()->setValue(-455);
    EXPECT_EQ(threshold.value(), -45.5);
    EXPECT_EQ(panel->thresholdLabel()->text(), QStringLiteral("Threshold: -45 dB"));

    panel->stepUpButton()->click();
    EXPECT_NEAR(minDuration.value(), 1.1, 1e-9);
    EXPECT_EQ(panel->minDurationLabel()->text(), QStringLiteral("1.1 s"));
    // One step of 0.1 would give 5.05, so the value is held at the upper end, 5.0, and the button
    // goes off. Below, 0.35 less 0.1 would be 0.25 and is held at 0.3.
    minDuration.set(4.95);
    panel->stepUpButton()->click();
    EXPECT_EQ(minDuration.value(), 5.0);
    EXPECT_FALSE(panel->stepUpButton()->isEnabled());
    minDuration.set(0.35);
    panel->stepDownButton()->click();
    EXPECT_EQ(minDuration.value(), 0.3);
    EXPECT_FALSE(panel->stepDownButton()->isEnabled());
    EXPECT_EQ(panel->minDurationLabel()->text(), QStringLiteral("0.3 s"));
}

TEST_F(CutterSettingViewTest, ALevelNoWholeNumberCanShowStillHasAText)
{
    EXPECT_EQ(CutterSettingView::thresholdText(-30.7), QStringLiteral("Threshold: -30 dB"));
    EXPECT_EQ(CutterSettingView::thresholdText(5.9), QStringLiteral("Threshold: 5 dB"));
    // None of these fits in an integer, and converting such a double is undefined in C++, so the
    // text shows dashes.
    for (double level : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300})
        EXPECT_EQ(CutterSettingView::thresholdText(level), QStringLiteral("Threshold: -- dB"));
    // A panel opened on a level its slider cannot stand at must leave the bound value as it is.
    threshold.set(std::numeric_limits<double>::quiet_NaN());
    const auto panel = makePanel();
    EXPECT_EQ(threshold.writes(), 0);
}

} // namespace
