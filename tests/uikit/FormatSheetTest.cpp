/*
 * Tests a media format sheet from its row rules up to its keyboard handling. The format lives in a
 * draft and the sheet's open state in a flag; editor, view and presenter reach them through
 * bindings, so a test reads a pick's outcome straight from the draft. The rule tests need no more
 * than an editor or a view over a draft, while the fixture adds a shown host window and drains
 * deferred deletions. Raising the flag brings the sheet up, so it comes before anything asks the
 * presenter for its sheet. Tests that rely on keyboard focus skip where no window becomes active.
 */
#include "uikit/VelkContainerPicker.h"
#include "uikit/VelkFormatDraft.h"
#include "uikit/VelkFormatEditor.h"
#include "uikit/VelkFormatModifier.h"
#include "uikit/VelkFormatRow.h"
#include "uikit/VelkFormatView.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkPullDownBox.h"
#include "support/MediaValues.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using Row = VelkFormatRow;

using MediaValues::outputFormat;

// Each arg() call fills the lowest-numbered places still open, so the calls must keep the order of
// the numbers: two strings take %1 and %2, the rate takes %3, the next two strings %4 and %5, and
// the bitrate %6. Every field a rule can reset is in the text, which lets a comparison of two
// descriptions stand for a comparison of the formats and still print readably on failure.
std::string describe(const VelkMediaFormat& format)
{
    return QStringLiteral("%1/%2 %3 Hz %4 %5 %6")
        .arg(format.formatID.rawValue(), format.codecID.rawValue())
        .arg(format.sampleRate)
        .arg(format.channelLayout.rawValue(), format.mode.rawValue())
        .arg(format.bitrate)
        .toStdString();
}

QStringList titles(const QList<Row>& rows)
{
    QStringList result;
    for (Row row : rows)
        result << VelkFormatRows::title(row);
    return result;
}

// Picks the option shown with this text, as the user would in the row's menu.
void pickText(VelkFormatEditor& editor, Row row, const QString& text)
{
    // The position is looked up in the options of the format as it is now, because an earlier pick
    // may have changed the list. indexOf gives -1 for a text that is not offered. The assertion
    // then records the failure and leaves this helper, not the calling test, which goes on with
    // its format unpicked.
    const qsizetype position = VelkFormatRows::optionTexts(row, editor.format()).indexOf(text);
    ASSERT_GE(position, 0) << text.toStdString() << " is not offered";
    editor.pick(row, position);
}

TEST(FormatSheetRows, WhichRowsShowFollowsTheEncoderAndTheMode)
{
    using F = VelkFormatID;
    using C = VelkCodecID;
    using L = VelkChannelLayout;
    using M = VelkBitrateMode;
    const QStringList basic{"Format", "Encoder", "Sample rate", "Channel"};
    struct Case { VelkMediaFormat format; QStringList rows; };
    // Bitrate and Quality trade places with the mode: libmp3lame at CBR ends in Bitrate, at VBR in
    // Quality. libopus at VBR is the exception that shows both. The lossless encoders stop after
    // the four basic rows, whatever mode and bitrate they have stored, and mp2, ac3 and eac3 go
    // without a Mode row.
    const Case cases[] = {
        {outputFormat(F::wav, C::pcm_s16le, 0, L::auto_, M::CBR, 0), basic},
        // A hidden row keeps its value: lossless with a stored VBR and bitrate.
        {outputFormat(F::wav, C::pcm_f32le, 0, L::auto_, M::VBR, 320000), basic},
        {outputFormat(F::m4a, C::alac_at, 0, L::auto_, M::CBR, 0), basic},
        {outputFormat(F::flac_f, C::flac, 0, L::auto_, M::CBR, 0), basic},
        {outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 320000), basic + QStringList{"Mode", "Bitrate"}},
        {outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 320000), basic + QStringList{"Mode", "Quality"}},
        {outputFormat(F::oga, C::libvorbis, 0, L::auto_, M::VBR, 128000), basic + QStringList{"Mode", "Quality"}},
        {outputFormat(F::opus_f, C::libopus, 0, L::auto_, M::VBR, 128000),
         basic + QStringList{"Mode", "Quality", "Bitrate"}},
        {outputFormat(F::m4a, C::aac_at, 0, L::auto_, M::CBR, 256000), basic + QStringList{"Mode", "Bitrate"}},
        {outputFormat(F::mp2, C::mp2, 0, L::auto_, M::CBR, 384000), basic + QStringList{"Bitrate"}},
        {outputFormat(F::mka, C::ac3, 0, L::auto_, M::CBR, 32000), basic + QStringList{"Bitrate"}},
        {outputFormat(F::mka, C::eac3, 0, L::auto_, M::CBR, 32000), basic + QStringList{"Bitrate"}},
        // A stored VBR on an encoder offering CBR only: no mode row to leave it by.
        {outputFormat(F::mp2, C::mp2, 0, L::auto_, M::VBR, 384000), basic + QStringList{"Quality"}},
    };
    for (const Case& c : cases) {
        // The rule is asked twice: once directly, once through a view built over a draft holding
        // the same format. A view that kept its own idea of the visible rows would pass the first
        // check and fail the second.
        EXPECT_EQ(titles(VelkFormatRows::visibleRows(c.format)), c.rows) << describe(c.format);
        VelkFormatDraft draft;
        draft.setValue(c.format);
        // The draft and the flag are declared ahead of the view, so they are destroyed after it
        // and its bindings stay valid for its whole life.
        VelkFlag flag;
        VelkFormatView view(draft.binding(), flag.binding(), false, {});
        EXPECT_EQ(titles(view.shownRows()), c.rows) << describe(c.format);
    }
}

TEST(FormatSheetRows, ValuesReadAsTheSheetShowsThem)
{
    struct Case { VelkMediaFormat format; Row row; const char* text; };
    using F = VelkFormatID;
    using C = VelkCodecID;
    using L = VelkChannelLayout;
    using M = VelkBitrateMode;
    // Bitrates are cut to whole thousands, not rounded: 320999 must read "320kbps", where rounding
    // would give 321. Sample rates keep a fraction only when there is one, so 44100 reads "44.1
    // kHz" and 48000 reads "48 kHz". A sample rate of 0 reads "Auto", while a bitrate of 0 is
    // shown as a number.
    const Case cases[] = {
        {outputFormat(F::flac_f, C::flac, 0, L::auto_, M::CBR, 0), Row::format, "flac"},
        {outputFormat(F::opus_f, C::libopus, 0, L::auto_, M::CBR, 0), Row::format, "opus"},
        {outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 0), Row::sampleRate, "Auto"},
        {outputFormat(F::mp3, C::libmp3lame, 44100, L::auto_, M::CBR, 0), Row::sampleRate, "44.1 kHz"},
        {outputFormat(F::mp3, C::libmp3lame, 48000, L::auto_, M::CBR, 0), Row::sampleRate, "48 kHz"},
        {outputFormat(F::mka, C::ac3, 0, L::stereo_lfe, M::CBR, 0), Row::channel, "2.1"},
        {outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 0), Row::mode, "Variable bit rate"},
        {outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 0), Row::bitrate, "0kbps"},
        {outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 320999), Row::bitrate, "320kbps"},
        // A quality is not stored: it always reads as high.
        {outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 64000), Row::quality, "High"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelkFormatRows::valueText(c.row, c.format), QLatin1String(c.text)) << describe(c.format);

    const VelkMediaFormat mp3 = outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 320000);
    // The order matters beyond this test, since other tests here reach menu entries by position:
    // mp3 is at 2, m4a at 3 and wav at 5. Adding or moving a container means adjusting those
    // positions too.
    EXPECT_EQ(VelkFormatRows::optionTexts(Row::format, mp3),
              (QStringList{"aiff", "mp2", "mp3", "m4a", "flac", "wav", "oga", "mka", "opus"}));
    // The quality levels are offered even though this format is at CBR and shows no Quality row;
    // the option list does not depend on the row being visible.
    EXPECT_EQ(VelkFormatRows::optionTexts(Row::quality, mp3), (QStringList{"Max", "High", "Medium", "Low", "Min"}));
    EXPECT_EQ(VelkFormatRows::optionTexts(Row::mode, mp3), (QStringList{"Constant bit rate", "Variable bit rate"}));
    EXPECT_EQ(VelkFormatRows::optionTexts(Row::encoder, outputFormat(F::m4a, C::aac_at, 0, L::auto_, M::CBR, 0)),
              (QStringList{"aac_at", "alac_at"}));
    // The first bitrate offered is also the one a change to libmp3lame resets to, as the 320000 in
    // the reset cases shows.
    EXPECT_EQ(VelkFormatRows::optionTexts(Row::bitrate, mp3).first(), QStringLiteral("320kbps"));
}

TEST(FormatSheetRules, EachPickBringsItsResets)
{
    using F = VelkFormatID;
    using C = VelkCodecID;
    using L = VelkChannelLayout;
    using M = VelkBitrateMode;
    struct Pick { Row row; const char* text; };
    // The picks of one case run in order on a single editor, so a later pick starts from what the
    // earlier one left behind. The mka case relies on this: flac first drops the rate, layout,
    // mode and bitrate, then libopus fills in 384000 at CBR.
    struct Case
    {
        const char* name;
        VelkMediaFormat start;
        QList<Pick> picks;
        VelkMediaFormat expected;
    };
    // Resets hang on the encoder changing, not on the container. Going from m4a to mka with aac_at
    // keeps 48000, stereo, VBR and 192000, since mka's default encoder is aac_at as well; going
    // from m4a with alac_at to mp3 brings in libmp3lame and so resets all four. A quality pick
    // writes a bitrate and leaves the mode: Max on libmp3lame gives 320000, on libopus 256000.
    const Case cases[] = {
        {"another container resets through its default encoder",
         outputFormat(F::m4a, C::alac_at, 48000, L::stereo, M::VBR, 0), {{Row::format, "mp3"}},
         outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 320000)},
        {"a container whose default encoder is the current one resets nothing",
         outputFormat(F::m4a, C::aac_at, 48000, L::stereo, M::VBR, 192000), {{Row::format, "mka"}},
         outputFormat(F::mka, C::aac_at, 48000, L::stereo, M::VBR, 192000)},
        {"a lossless encoder empties bitrate and mode, a lossy one then takes its first bitrate",
         outputFormat(F::mka, C::aac_at, 48000, L::stereo, M::VBR, 192000),
         {{Row::encoder, "flac"}, {Row::encoder, "libopus"}},
         outputFormat(F::mka, C::libopus, 0, L::auto_, M::CBR, 384000)},
        {"ac3 starts from its lowest bitrate", outputFormat(F::mka, C::flac, 44100, L::mono, M::CBR, 0),
         {{Row::encoder, "ac3"}}, outputFormat(F::mka, C::ac3, 0, L::auto_, M::CBR, 32000)},
        {"wav takes 16-bit PCM", outputFormat(F::mp3, C::libmp3lame, 48000, L::mono, M::VBR, 128000),
         {{Row::format, "wav"}}, outputFormat(F::wav, C::pcm_s16le, 0, L::auto_, M::CBR, 0)},
        {"picking the current container and encoder again changes nothing",
         outputFormat(F::mp3, C::libmp3lame, 48000, L::mono, M::VBR, 128000),
         {{Row::format, "mp3"}, {Row::encoder, "libmp3lame"}},
         outputFormat(F::mp3, C::libmp3lame, 48000, L::mono, M::VBR, 128000)},
        {"a mode leaves the bitrate", outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 256000),
         {{Row::mode, "Variable bit rate"}}, outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 256000)},
        {"a sample rate, a layout and a bitrate write only themselves",
         outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::CBR, 320000),
         {{Row::sampleRate, "48 kHz"}, {Row::channel, "Mono"}, {Row::bitrate, "128kbps"}},
         outputFormat(F::mp3, C::libmp3lame, 48000, L::mono, M::CBR, 128000)},
        {"Max with libmp3lame", outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 128000),
         {{Row::quality, "Max"}}, outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 320000)},
        {"Min with libmp3lame", outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 320000),
         {{Row::quality, "Min"}}, outputFormat(F::mp3, C::libmp3lame, 0, L::auto_, M::VBR, 64000)},
        // Vorbis and Opus levels each set their own bitrate, so that the
        // level reaches the encoder.
        {"Min with libvorbis", outputFormat(F::oga, C::libvorbis, 0, L::auto_, M::VBR, 320000),
         {{Row::quality, "Min"}}, outputFormat(F::oga, C::libvorbis, 0, L::auto_, M::VBR, 64000)},
        {"Max with libopus", outputFormat(F::opus_f, C::libopus, 0, L::auto_, M::VBR, 128000),
         {{Row::quality, "Max"}}, outputFormat(F::opus_f, C::libopus, 0, L::auto_, M::VBR, 256000)},
    };
    for (const Case& c : cases) {
        VelkFormatDraft draft;
        draft.setValue(c.start);
        VelkFormatEditor editor(draft.binding());
        for (const Pick& pick : c.picks)
            pickText(editor, pick.row, QString::fromUtf8(pick.text));
        EXPECT_EQ(describe(draft.value()), describe(c.expected)) << c.name;
        // Checked after every case, including those that picked "Max" or "Min" and those that
        // ended on a format with no Quality row: the level picked leaves no trace except the
        // bitrate.
        EXPECT_EQ(VelkFormatRows::valueText(Row::quality, draft.value()), QStringLiteral("High")) << c.name;
    }
}

TEST(FormatSheetRules, AnEncoderChangeResetsInFourWritesAfterThePick)
{
    VelkFormatDraft draft;
    draft.setValue(outputFormat(VelkFormatID::m4a, VelkCodecID::alac_at, 48000, VelkChannelLayout::stereo,
                              VelkBitrateMode::VBR, 0));
    // Heard before the editor hears it, so each write is seen as it was made.
    QList<VelkMediaFormat> writes;
    // Qt runs direct connections in the order they were made, so this one has to come before the
    // editor is constructed. Placed after it, a write the editor makes while answering the signal
    // would be recorded ahead of the write that caused it, and the outer call would then read the
    // later value.
    QObject::connect(&draft, &VelkFormatDraft::valueChanged, [&] { writes << draft.value(); });
    VelkFormatEditor editor(draft.binding());
    QSignalSpy done(&editor, &VelkFormatEditor::formatChanged);

    pickText(editor, Row::format, QStringLiteral("mp3"));
    // The container, its default encoder, then sample rate, layout, bitrate, mode.
    ASSERT_EQ(writes.size(), 6);
    // After the first write the draft briefly pairs the mp3 container with alac_at. Whoever
    // listens to the draft sees such half-done formats, which is why the editor has a signal of
    // its own for the finished change.
    EXPECT_EQ(writes[0].codecID, VelkCodecID::alac_at);
    EXPECT_EQ(writes[1].codecID, VelkCodecID::libmp3lame);
    EXPECT_EQ(writes[1].sampleRate, 48000);
    EXPECT_EQ(writes[2].sampleRate, 0);
    EXPECT_EQ(writes[3].channelLayout, VelkChannelLayout::auto_);
    EXPECT_EQ(writes[4].bitrate, 320000);
    // The bitrate is already 320000 here while the mode is still the old VBR, which pins the mode
    // as the last of the four resets.
    EXPECT_EQ(writes[4].mode, VelkBitrateMode::VBR);
    EXPECT_EQ(writes[5].mode, VelkBitrateMode::CBR);
    EXPECT_EQ(done.count(), 1); // the view redraws once, after all of it
}

TEST(FormatSheetRules, ShowingTheSheetRunsNoRule)
{
    // An encoder the container does not take, a rate and bitrate not listed.
    const VelkMediaFormat odd = outputFormat(VelkFormatID::wav, VelkCodecID::libmp3lame, 44100,
                                           VelkChannelLayout::surround_7_1, VelkBitrateMode::CBR, 384000);
    VelkFormatDraft draft;
    draft.setValue(odd);
    // Created after the draft is filled, so the test's own setValue is not counted and the
    // expected number of writes is 0.
    QSignalSpy writes(&draft, &VelkFormatDraft::valueChanged);
    VelkFlag flag;
    VelkFormatView view(draft.binding(), flag.binding(), true, {});
    EXPECT_EQ(writes.count(), 0);
    // The count alone would miss a change that sent no signal, so the value is compared as well.
    EXPECT_EQ(draft.value(), odd);
    EXPECT_EQ(view.box(Row::bitrate)->text(), QStringLiteral("384kbps"));
    EXPECT_EQ(view.box(Row::channel)->text(), QStringLiteral("7.1(wide)"));
    // The box shows the stored encoder although it is not among the three options checked next, so
    // its text comes from the format and not from a match in the list.
    EXPECT_EQ(view.box(Row::encoder)->text(), QStringLiteral("libmp3lame"));
    // WAVE holds little-endian samples only.
    EXPECT_EQ(view.box(Row::encoder)->options(), (QStringList{"pcm_s16le", "pcm_s32le", "pcm_f32le"}));
}

class FormatSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(500, 400);
        host->show();
    }
    // Deletions asked for with deleteLater() wait for an event loop, and these tests run none;
    // processEvents() by itself leaves them pending. They are therefore sent explicitly first, and
    // whatever they trigger is processed after that.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // Runs after a skip or a failed assertion too, so a sheet left up by presentActive() does
        // not reach the next test. For tests that never called it the pointer is null and the
        // delete does nothing. A test that deletes the presenter itself must set the pointer back
        // to null, or it would be deleted twice.
        delete activeSheet;
        settle();
    }

    // The sheet over the draft, its window active; null where the platform
    // activates no window.
    VelkFormatView* presentActive(VelkFormatDraft& draft, VelkFlag& flag, bool showApplyToAll)
    {
        activeSheet = new VelkFormatModifier(host.get(), flag.binding(), draft.binding(), showApplyToAll, {});
        // The sheet is made while the flag is being set, with no event processing between, so
        // sheet() can be asked on the next line.
        flag.setValue(true);
        VelkSheetDialog* sheet = activeSheet->sheet();
        // An expectation plus an explicit return, since ASSERT_NE cannot be used in a function
        // that returns a value. A missing sheet is thus recorded as a failure even though the
        // caller, seeing null, goes on to skip.
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        sheet->activateWindow();
        // Widgets receive keyboard focus only inside the active window, so focus checks would mean
        // nothing without this wait. It gives up after a time limit, and the null answer then
        // tells the caller to skip.
        if (!QTest::qWaitForWindowActive(sheet))
            return nullptr;
        return qobject_cast<VelkFormatView*>(sheet->content());
    }

    std::unique_ptr<QWidget> host;
    // The presenter of presentActive().
    VelkFormatModifier* activeSheet = nullptr;
};

TEST_F(FormatSheetTest, MenuPicksWriteIntoTheCallersFormatAndTheRowsFollow)
{
    // The draft is left at its default, an mp3 with a constant bit rate; the six rows expected
    // below depend on that.
    VelkFormatDraft draft;
    VelkFlag flag;
    auto* presenter = new VelkFormatModifier(host.get(), flag.binding(), draft.binding(), true, {});
    flag.setValue(true);
    ASSERT_TRUE(presenter->sheet());
    auto* view = qobject_cast<VelkFormatView*>(presenter->sheet()->content());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(titles(view->shownRows()), (QStringList{"Format", "Encoder", "Sample rate", "Channel", "Mode", "Bitrate"}));

    // The menu entry "wav" of the container's box.
    QMenu* menu = view->box(Row::format)->menu();
    ASSERT_EQ(menu->actions().size(), 9);
    EXPECT_EQ(menu->actions().at(5)->text(), QStringLiteral("wav"));
    // Triggers the entry itself instead of opening the menu, so this path needs no active window.
    // The one pick moves both container and encoder, and the Mode and Bitrate rows go because
    // pcm_s16le is lossless.
    menu->actions().at(5)->trigger();
    EXPECT_EQ(draft.value().formatID, VelkFormatID::wav);
    EXPECT_EQ(draft.value().codecID, VelkCodecID::pcm_s16le);
    EXPECT_EQ(view->box(Row::encoder)->text(), QStringLiteral("pcm_s16le"));
    EXPECT_EQ(titles(view->shownRows()), (QStringList{"Format", "Encoder", "Sample rate", "Channel"}));

    // A change made by the sheet's owner shows at once.
    VelkMediaFormat owners = draft.value();
    owners.sampleRate = 96000;
    draft.setValue(owners);
    EXPECT_EQ(view->box(Row::sampleRate)->text(), QStringLiteral("96 kHz"));
    // The owner's 96000 is taken as given: showing a change from outside must not set off the
    // resets that a pick would.
    EXPECT_EQ(draft.value(), owners);
}

TEST_F(FormatSheetTest, EachButtonLowersTheFlagThenReportsAndKeepsTheEdits)
{
    // A null button stands for the Escape key, which is expected to report the same action as the
    // Cancel button. The list of shown texts depends solely on showApplyToAll, not on the action
    // tested.
    struct Case { bool showApplyToAll; const char* button; std::optional<VelkFormatAction> action; QStringList shown; };
    const QStringList all{"Apply to all", "Cancel", "OK"};
    const QStringList two{"Cancel", "OK"};
    const Case cases[] = {
        {true, "applyToAllButton", VelkFormatAction::applyToAll, all},
        {true, "okButton", VelkFormatAction::ok, all},
        {false, "cancelButton", VelkFormatAction::cancel, two},
        {false, nullptr, VelkFormatAction::cancel, two}, // Escape
    };
    for (const Case& c : cases) {
        VelkFormatDraft draft;
        VelkFlag flag;
        QList<VelkFormatAction> actions;
        bool flagWasDown = false;
        auto* presenter = new VelkFormatModifier(host.get(), flag.binding(), draft.binding(), c.showApplyToAll,
                                                 [&](VelkFormatAction action) {
                                                     // The flag is read inside the callback because its
                                                     // state after the click could not tell which came
                                                     // first. The value is true only if the flag was
                                                     // already lowered when the report arrived.
                                                     flagWasDown = !flag.value();
                                                     actions << action;
                                                 });
        flag.setValue(true);
        // A QPointer turns null when its object is destroyed, which lets the end of the loop check
        // that the closed sheet is really gone.
        QPointer<VelkSheetDialog> sheet = presenter->sheet();
        ASSERT_TRUE(sheet);
        auto* view = qobject_cast<VelkFormatView*>(sheet->content());
        QStringList shown;
        // The list fixes the order in which texts are collected, so comparing them proves which
        // buttons are visible but not how they are placed. The comparison of x positions further
        // down covers the placing of Cancel and OK.
        QList<QPushButton*> buttons{view->applyToAllButton(), view->cancelButton(), view->okButton()};
        for (QPushButton* button : buttons) {
            if (button->isVisible())
                shown << button->text();
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_LT(view->cancelButton()->x(), view->okButton()->x());

        // The edit is made before the sheet closes, in every case. The 128000 expected afterwards,
        // also for Cancel and Escape, shows that the draft is written at once and that undoing it
        // is left to the caller.
        pickText(*view->findChild<VelkFormatEditor*>(), Row::bitrate, QStringLiteral("128kbps"));
        if (c.button)
            QTest::mouseClick(view->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        else
            QTest::keyClick(sheet, Qt::Key_Escape);

        // Exactly one report per closing: lowering the flag also takes the sheet down, and that
        // must not produce a second action.
        ASSERT_EQ(actions.size(), 1) << c.button;
        EXPECT_EQ(actions.first(), *c.action);
        EXPECT_TRUE(flagWasDown);
        EXPECT_EQ(draft.value().bitrate, 128000); // the sheet restores nothing
        settle();
        EXPECT_TRUE(sheet.isNull());
        // The presenter goes while the draft, the flag and the list its callback writes to are
        // still alive; they are locals of this loop pass and end with it.
        delete presenter;
    }
}

// How many pixels of the picture are of the colour, give or take a little.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The three channel differences are added up, so the tolerance is shared between them:
            // differences of 10, 10 and 9 make 29 and count, while 10, 10 and 10 make 30 and do
            // not. This absorbs the blending at the edges of a drawn line. Alpha is ignored, and
            // an empty image gives 0.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()) < 30)
                ++count;
        }
    }
    return count;
}

TEST_F(FormatSheetTest, TabGoesDownTheBoxesThenAlongTheButtons)
{
    struct Case { VelkMediaFormat format; bool applyToAll; QStringList order; };
    const QStringList mp3{"Format", "Encoder", "Sample rate", "Channel", "Mode", "Bitrate"};
    const Case cases[] = {
        {VelkMediaFormat(), true, mp3 + QStringList{"Apply to all", "Cancel", "OK"}},
        {VelkMediaFormat(), false, mp3 + QStringList{"Cancel", "OK"}},
        // Hidden rows are passed over.
        {outputFormat(VelkFormatID::wav, VelkCodecID::pcm_s16le, 0, VelkChannelLayout::auto_, VelkBitrateMode::CBR, 0),
         true, QStringList{"Format", "Encoder", "Sample rate", "Channel", "Apply to all", "Cancel", "OK"}},
    };
    for (const Case& c : cases) {
        VelkFormatDraft draft;
        draft.setValue(c.format);
        VelkFlag flag;
        VelkFormatView* view = presentActive(draft, flag, c.applyToAll);
        if (!view)
            GTEST_SKIP() << "the platform does not activate windows";
        // A button is named by its text and a box by its row's title. Anything else reads "?",
        // including the box of a hidden row, so focus landing in the wrong place shows up as a
        // mismatch in the order.
        const auto nameOf = [view](QWidget* widget) -> QString {
            if (auto* button = qobject_cast<QPushButton*>(widget))
                return button->text();
            for (Row row : view->shownRows()) {
                if (view->box(row) == widget)
                    return VelkFormatRows::title(row);
            }
            return QStringLiteral("?");
        };
        view->box(Row::format)->setFocus(Qt::TabFocusReason);
        QStringList order{nameOf(QApplication::focusWidget())};
        // Presses Tab once per expected name, which is one more than needed to reach the last
        // button. With the wav format that is seven presses and eight recorded names, the eighth
        // being "Format" again, so the test covers the wrap as well.
        for (qsizetype step = 1; step < c.order.size() + 1; ++step) {
            // The key goes to whichever widget has the focus at that moment, so the focus widget
            // is asked for anew at each step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << nameOf(QApplication::focusWidget());
        }
        EXPECT_EQ(order, c.order + QStringList{"Format"}) << "round and back to the first";
        delete activeSheet;
        // Cleared because TearDown() deletes this pointer too, and the next pass may skip before
        // giving it a new value.
        activeSheet = nullptr;
        settle();
    }
}

TEST_F(FormatSheetTest, APullDownBoxWorksFromTheKeyboardAndShowsItsFocus)
{
    VelkFormatDraft draft;
    VelkFlag flag;
    VelkFormatView* view = presentActive(draft, flag, true);
    if (!view)
        GTEST_SKIP() << "the platform does not activate windows";
    VelkPullDownBox* box = view->box(Row::format);
    EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);

    // The focus shows: a ring in the highlight colour that is not there without it.
    const QColor highlight = box->palette().color(QPalette::Highlight);
    view->okButton()->setFocus(Qt::TabFocusReason);
    // The same box is counted without focus first, since its normal drawing may already contain
    // the highlight colour.
    const int without = pixelsOf(box->grab().toImage(), highlight);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    // The top and bottom edges of a ring are each about as long as the box is wide, hence the
    // bound of twice the width: a box 200 wide must gain more than 400 pixels. A small mark or a
    // short underline would not reach it.
    EXPECT_GT(pixelsOf(box->grab().toImage(), highlight), without + 2 * box->width());

    // Down and Up pick the next and the previous choice, without a menu.
    EXPECT_EQ(box->text(), QStringLiteral("mp3"));
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(draft.value().formatID, VelkFormatID::m4a);
    EXPECT_EQ(box->text(), QStringLiteral("m4a"));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(draft.value().formatID, VelkFormatID::mp3);
    EXPECT_FALSE(box->menu()->isVisible());

    // Each opening key opens the menu at the box, the current value marked
    // and active, so the arrows go on from it.
    struct Key { Qt::Key key; Qt::KeyboardModifiers modifiers; const char* name; };
    // Down is in the list with Alt, since without a modifier it steps the value as tested above.
    // The menu has to open without blocking: if it ran a loop of its own, keyClick() would not
    // return for the checks that follow.
    for (const Key& key : {Key{Qt::Key_Space, {}, "Space"}, Key{Qt::Key_Return, {}, "Return"},
                           Key{Qt::Key_Enter, Qt::KeypadModifier, "Enter"}, Key{Qt::Key_Down, Qt::AltModifier, "Alt+Down"},
                           Key{Qt::Key_F4, {}, "F4"}}) {
        SCOPED_TRACE(key.name);
        QTest::keyClick(box, key.key, key.modifiers);
        QMenu* menu = box->menu();
        ASSERT_TRUE(menu->isVisible());
        // mp3 is the third container offered, so its entry is at position 2.
        QAction* current = menu->actions().at(2);
        EXPECT_EQ(current->text(), QStringLiteral("mp3"));
        EXPECT_TRUE(current->isChecked());
        EXPECT_EQ(menu->activeAction(), current);
        for (QAction* other : menu->actions())
            EXPECT_EQ(other->isChecked(), other == current) << other->text().toStdString();
        const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
        EXPECT_TRUE(menu->geometry().intersects(boxOnScreen)) << "opens at the box";
        EXPECT_GE(menu->width(), box->width());
        // Sent to the menu, not to the box, since the menu is what must close. The draft is then
        // checked because leaving the menu must not count as a pick, even with an entry active.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(draft.value().formatID, VelkFormatID::mp3) << "Escape picks nothing";
    }

    // In the menu the arrows move from the current value; Return picks.
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box->menu(), Qt::Key_Down);
    QTest::keyClick(box->menu(), Qt::Key_Return);
    EXPECT_EQ(draft.value().formatID, VelkFormatID::m4a);
}

TEST_F(FormatSheetTest, TheMarkIsOnTheValueShownNotOnTheEntryPicked)
{
    // A quality is not kept: picking "Max" sets a bitrate, and the box still reads "High".
    VelkFormatDraft draft;
    draft.setValue(outputFormat(VelkFormatID::mp3, VelkCodecID::libmp3lame, 0, VelkChannelLayout::auto_,
                                VelkBitrateMode::VBR, 128000));
    VelkFlag flag;
    VelkFormatView view(draft.binding(), flag.binding(), false, {});
    VelkPullDownBox* box = view.box(Row::quality);
    // Asks the box for its menu and entries at each call, so the answer holds even if a pick
    // replaces them. All marked texts are collected, which makes a second mark fail the comparison
    // just as a missing one does.
    const auto marked = [box] {
        QStringList texts;
        for (const QAction* action : box->menu()->actions()) {
            if (action->isChecked())
                texts << action->text();
        }
        return texts;
    };
    EXPECT_EQ(marked(), QStringList{"High"});
    // Entry 0 is "Max". Triggering a checkable action changes its own mark, so without a
    // correction after the pick the mark would be on "Max" while the box reads "High".
    box->menu()->actions().at(0)->trigger();
    EXPECT_EQ(draft.value().bitrate, 320000);
    EXPECT_EQ(box->text(), QStringLiteral("High"));
    EXPECT_EQ(marked(), QStringList{"High"});
}

TEST_F(FormatSheetTest, TheFormatBoxOfTheBottomBarsWorksFromTheKeyboard)
{
    // Both bottom bars show the container in this box.
    VelkContainerPicker picker;
    picker.showContainer(VelkFormatID::mp3);
    picker.show();
    QList<VelkFormatID> picks;
    // Connected after showContainer(), so the list holds the user's picks and nothing from the
    // setup.
    QObject::connect(&picker, &VelkContainerPicker::picked, [&](VelkFormatID container) { picks << container; });
    QComboBox* combo = picker.comboBox();
    EXPECT_TRUE(combo->focusPolicy() & Qt::TabFocus);
    picker.activateWindow();
    if (!QTest::qWaitForWindowActive(&picker))
        GTEST_SKIP() << "the platform does not activate windows";
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Up);
    // From mp3 the keys lead to m4a, on to flac, and back to m4a. Each press reports at once, with
    // no menu opened and nothing to confirm.
    EXPECT_EQ(picks, (QList<VelkFormatID>{VelkFormatID::m4a, VelkFormatID::flac_f, VelkFormatID::m4a}));
}

} // namespace
