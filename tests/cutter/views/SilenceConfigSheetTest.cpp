/*
 * Tests the sheet that edits the silence settings, first alone over a value the test owns, then
 * opened by its modifier over a view model. Typed numbers stay inside the sheet until Save, which
 * writes them through the binding, puts them as JSON into the settings store and dismisses the
 * sheet. Cancelling drops them and leaves both places untouched. The settings store is shared
 * between tests, so the first fixture clears it before each one.
 */
#include "ScopedGermanLocale.h"
#include "TestValue.h"
#include "cutter/model/CutterViewModelTestSupport.h"
#include "cutter/views/CommitField.h"
#include "cutter/views/SilenceConfigModifier.h"
#include "cutter/views/SilenceConfigSheet.h"
#include "uikit/VelkFlag.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace {

class SilenceConfigSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { halyard::test::settingsStore().clear(); }

    std::unique_ptr<SilenceConfigSheet> makeSheet()
    {
        // The binding and the callback point into the fixture. The tests keep the sheet in a local
        // variable, so it is gone before the members it refers to.
        auto sheet = std::make_unique<SilenceConfigSheet>(config.binding(), [this] { ++dismissals; });
        sheet->show();
        return sheet;
    }
public:
    // Public because the modifier's tests, whose fixture does not derive from this one, call it
    // too.
    static void type(CommitField* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
protected:
    static std::optional<QJsonObject> stored()
    {
        // No value means that nothing was stored under the key; bytes that are not a JSON object
        // would give an empty object instead.
        const std::optional<QByteArray> bytes = halyard::test::settingsStore().data(SilenceConfig::storageKey);
        if (!bytes)
            return std::nullopt;
        return QJsonDocument::fromJson(*bytes).object();
    }

    TestValue<SilenceConfig> config;
    int dismissals = 0;
};

TEST_F(SilenceConfigSheetTest, SaveWritesBothValuesThenStoresThemAndCloses)
{
    struct Case
    {
        const char* threshold; // nullptr: not touched
        const char* minDuration;
        double savedThreshold;
        double savedMinDuration;
    };
    // The two fields are judged separately: in the fifth row 1e400 does not fit a double and the
    // duration stays 1, while -45 is saved. In the last row the empty text sends no keys, so the
    // threshold keeps its -30.
    const Case cases[] = {
        {nullptr, nullptr, -30, 1},   // the defaults, stored all the same
        {"-40", "0.5", -40, 0.5},
        {"5", "0", 5, 0},             // nothing is checked
        {"abc", "2", -30, 2},         // text that is no number keeps the value
        {"-45", "1e400", -45, 1},
        {"", "-1", -30, -1},
    };
    for (const Case& c : cases) {
        config.set(SilenceConfig{});
        // Without this, the JSON left by the previous row could pass for this one's.
        halyard::test::settingsStore().clear();
        // The write count runs on over the rows, so each row compares against its own start. The
        // set() above does not add to it.
        const int writesBefore = config.writes();
        const auto sheet = makeSheet();
        EXPECT_EQ(sheet->thresholdField()->text(), QStringLiteral("-30"));
        EXPECT_EQ(sheet->minDurationField()->text(), QStringLiteral("1"));
        if (c.threshold)
            type(sheet->thresholdField(), QString::fromLatin1(c.threshold));
        if (c.minDuration)
            type(sheet->minDurationField(), QString::fromLatin1(c.minDuration));
        sheet->saveButton()->click();
        EXPECT_EQ(config.value().threshold, c.savedThreshold) << c.threshold;
        EXPECT_EQ(config.value().minSilenceDuration, c.savedMinDuration) << c.minDuration;
        // One write per value, even in the first row, where neither changed.
        EXPECT_EQ(config.writes() - writesBefore, 2);
        const std::optional<QJsonObject> json = stored();
        ASSERT_TRUE(json.has_value());
        EXPECT_EQ(json->value("threshold").toDouble(), c.savedThreshold);
        EXPECT_EQ(json->value("minSilenceDuration").toDouble(), c.savedMinDuration);
    }
    EXPECT_EQ(dismissals, int(std::size(cases)));
}

TEST_F(SilenceConfigSheetTest, CancelKeepsTheSettingsAndTheStoreAsTheyWere)
{
    config.set(SilenceConfig{-42, 0.7});
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->thresholdField()->text(), QStringLiteral("-42"));
    type(sheet->thresholdField(), QStringLiteral("-10"));
    type(sheet->minDurationField(), QStringLiteral("3"));
    sheet->cancelButton()->click();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(config.value(), (SilenceConfig{-42, 0.7}));
    // Return committed both texts to the sheet, yet the binding was not written; the initial set()
    // does not count as a write.
    EXPECT_EQ(config.writes(), 0);
    EXPECT_FALSE(stored().has_value());
    // The new sheet is built before the assignment destroys the old one, and must show the
    // settings, not the text typed into the cancelled sheet.
    sheet = makeSheet();
    EXPECT_EQ(sheet->thresholdField()->text(), QStringLiteral("-42"));
    EXPECT_EQ(sheet->minDurationField()->text(), QStringLiteral("0.7"));
}

TEST_F(SilenceConfigSheetTest, TextTypedWithoutReturnCountsOnSave)
{
    const auto sheet = makeSheet();
    sheet->thresholdField()->selectAll();
    QTest::keyClicks(sheet->thresholdField(), QStringLiteral("-33"));
    // Called directly, with no Return and no click that might move the focus, so save() itself has
    // to take in the pending text.
    sheet->save();
    EXPECT_EQ(config.value().threshold, -33);
}

TEST_F(SilenceConfigSheetTest, NumbersFollowTheUsersLocale)
{
    const ScopedGermanLocale german;
    config.set(SilenceConfig{-30, 1.5});
    const auto sheet = makeSheet();
    EXPECT_EQ(sheet->minDurationField()->text(), QStringLiteral("1,5"));
    type(sheet->thresholdField(), QStringLiteral("-35,5"));
    EXPECT_EQ(sheet->threshold(), -35.5);
    EXPECT_EQ(sheet->thresholdField()->text(), QStringLiteral("-35,5"));
}

// The sheet over the cutter's own settings, as the editor shows it.
class SilenceConfigModifierTest : public CutterViewModelFixture
{
protected:
    void SetUp() override
    {
        // Must come first: the binding below is taken from vm_, which the base fixture provides.
        CutterViewModelFixture::SetUp();
        host.resize(500, 300);
        host.show();
        new SilenceConfigModifier(&host, flag.binding(), vm_->silenceConfigBinding());
    }
    // Looked up afresh on each call, since each opening may have a new sheet; nullptr while none
    // is open. Tests assert on it after raising the flag, before using it.
    SilenceConfigSheet* sheet() const
    {
        const auto* presenter = host.findChild<SilenceConfigModifier*>();
        return presenter && presenter->sheet() ? qobject_cast<SilenceConfigSheet*>(presenter->sheet()->content())
                                               : nullptr;
    }

    QWidget host;
    VelkFlag flag;
};

TEST_F(SilenceConfigModifierTest, SavedSettingsReachTheModelAndTheNextModel)
{
    flag.setValue(true);
    ASSERT_NE(sheet(), nullptr);
    SilenceConfigSheetTest::type(sheet()->thresholdField(), QStringLiteral("-50"));
    // Nothing is selected first, so the 5 goes behind the 1 already there and makes 15. Without
    // Return, Save also has to pick up the pending text.
    QTest::keyClicks(sheet()->minDurationField(), QStringLiteral("5"));
    sheet()->saveButton()->click();
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(vm_->silenceConfig().threshold, -50);
    EXPECT_EQ(vm_->silenceConfig().minSilenceDuration, 15);
    // A newly made model has only the settings store to learn the saved values from.
    makeModel();
    EXPECT_EQ(vm_->silenceConfig(), (SilenceConfig{-50, 15}));
}

TEST_F(SilenceConfigModifierTest, EachOpeningStartsFromTheCurrentSettingsAndEscapeCancels)
{
    vm_->setSilenceConfig({-25, 2});
    flag.setValue(true);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->thresholdField()->text(), QStringLiteral("-25"));
    SilenceConfigSheetTest::type(sheet()->thresholdField(), QStringLiteral("-60"));
    // Shows that -60 did reach the sheet, so the cancel below has something to drop.
    EXPECT_EQ(sheet()->threshold(), -60);
    // Escape in a Qt dialog ends in reject(), which is called here directly.
    host.findChild<SilenceConfigModifier*>()->sheet()->reject();
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(vm_->silenceConfig(), (SilenceConfig{-25, 2}));
    EXPECT_FALSE(halyard::test::settingsStore().contains(SilenceConfig::storageKey));
}

} // namespace
