// The cutter's editor, offscreen, over a view model with a scripted tool
// runner and an engine that plays nothing.
#include "CutterScreenFixture.h"
#include "cutter/model/CutterPreviewPlayer.h"
#include "cutter/model/CutterProjectType.h"
#include "cutter/views/CutterEditorSelection.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterFormatGroup.h"
#include "cutter/views/CutterTimeText.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/CutterToolbar.h"
#include "cutter/views/CutterTransportBar.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/SegmentPropertyControlsView.h"
#include "cutter/views/SegmentRowsView.h"
#include "cutter/views/SilenceConfigModifier.h"
#include "cutter/views/VolumeSlider.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkRecentFiles.h"
#include "support/FakeBookmarkService.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkContainerPicker.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkFormatDraft.h"
#include "uikit/VelkFormatView.h"
#include "uikit/VelkOutputFolderField.h"
#include "uikit/VelkSheetPresenter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using Button = CutterSegmentRowDelegate::Button;

// Ties the two ends of the editor together for the tests below: shortcuts into the widgets on one
// side, the view model's player and the engine on the other. A test acts at one end and checks the
// other. The shortcuts look the widgets up on each call, so they need openEditor() to have run
// first.
class CutterEditorViewTest : public CutterScreenFixture
{
protected:
    // An item of three segments, A (0-1 s), B (1-2 s) and C (2-3 s), over
    // a file of `seconds`, with A selected, in an editor on screen.
    std::shared_ptr<CutterItem> openEditor(double seconds = 75.5)
    {
        const std::shared_ptr<CutterItem> item = openItem({"A", "B", "C"}, seconds);
        showView();
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so do not
        // compile in a function that returns one. An absent editor is recorded here, and the
        // caller still gets its item.
        EXPECT_NE(editor(), nullptr);
        return item;
    }

    CutterPreviewPlayer* player() const { return vm_->previewPlayer(); }
    CutterTransportBar* transport() const { return editor()->transportBar(); }
    CutterToolbar* toolbar() const { return editor()->toolbar(); }
    SegmentRowsView* rows() const { return editor()->segmentList()->rowsView(); }

    void clickRow(int row)
    {
        // An item view gives visualRect() in the coordinates of its viewport, and the viewport
        // receives the mouse, so the click is sent there and not to the view itself.
        const QRect rect = rows()->visualRect(rows()->model()->index(row, 0));
        QTest::mouseClick(rows()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 60, rect.center().y()));
    }
    void clickRowButton(int row, Button button)
    {
        // Row buttons belong to the delegate and are not widgets with a click() of their own. The
        // press is aimed at the middle of the rectangle that the view reports for the button.
        QTest::mouseClick(rows()->viewport(), Qt::LeftButton, {}, rows()->buttonRect(row, button).center());
    }
    // The frame the engine was last told to start from.
    qint64 scheduledStart() const
    {
        // -1 when nothing is scheduled. No real start frame is negative, so a comparison with an
        // expected frame then fails instead of reading an empty optional.
        return engine_->scheduledRange() ? engine_->scheduledRange()->first : -1;
    }
};

TEST_F(CutterEditorViewTest, TransportButtonsFollowPlaybackAndTheSelection)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    struct Case
    {
        bool selected;
        bool playing;
        bool playFull;
        bool playSegment;
        bool pause;
    };
    // Columns in the order of the fields above. The second row, for example, has nothing selected
    // and nothing playing: the whole file can be played, while playing a segment and pausing are
    // both disabled.
    const Case cases[] = {
        {true, false, true, true, false},
        {false, false, true, false, false},
        {true, true, false, false, true},
        {false, true, false, false, true},
    };
    for (const Case& c : cases) {
        // Puts every row back to a stopped player, so that a row's playing state comes from that
        // row alone and not from the one before it.
        player()->stop();
        // Selects B, not the A that openEditor() left selected, so the strip has to have followed
        // the change. The optional is spelled out because a QUuid and std::nullopt have no common
        // type for the conditional operator.
        item->setSelectedSegmentID(c.selected ? std::optional<QUuid>(item->segments()[1]->id()) : std::nullopt);
        if (c.playing)
            player()->playFull(item->fileURL(), 0);
        ASSERT_EQ(player()->isPlaying(), c.playing);
        const QString where = QStringLiteral("selected %1, playing %2").arg(c.selected).arg(c.playing);
        EXPECT_EQ(transport()->playFullButton()->isEnabled(), c.playFull) << where.toStdString();
        EXPECT_EQ(transport()->playSegmentButton()->isEnabled(), c.playSegment) << where.toStdString();
        EXPECT_EQ(transport()->pauseButton()->isEnabled(), c.pause) << where.toStdString();
        // The selected segment's strip shows with the selection, playing or not.
        EXPECT_EQ(transport()->propertyGroup()->isVisibleTo(transport()), c.selected) << where.toStdString();
        // The strip's segment is checked only with a selection; without one the group is hidden,
        // and the segment it may still hold is left open.
        if (c.selected) {
            EXPECT_EQ(transport()->propertyControls()->segment(), item->segments()[1]);
        }
    }
    // A selection that names no segment of the list counts as none.
    player()->stop();
    // The id is set but matches none of A, B and C, so the buttons must go by the segment found in
    // the list and not by whether the optional holds a value.
    item->setSelectedSegmentID(QUuid::createUuid());
    EXPECT_FALSE(transport()->playSegmentButton()->isEnabled());
    EXPECT_FALSE(transport()->propertyGroup()->isVisibleTo(transport()));
    // Pausing gives the play buttons back and keeps the playhead.
    player()->playFull(item->fileURL(), 10);
    // The scripted engine moves only when told to, and tick() makes the player take up its new
    // position. From 10 s, 2 s more give 12 s, shown as 0:12.00, and the file's 75.5 s show as
    // 1:15.50.
    engine_->advanceSeconds(2);
    player()->tick();
    transport()->pauseButton()->click();
    EXPECT_FALSE(player()->isPlaying());
    EXPECT_TRUE(transport()->playFullButton()->isEnabled());
    EXPECT_FALSE(transport()->pauseButton()->isEnabled());
    EXPECT_EQ(transport()->timeLabel()->text(), QStringLiteral("0:12.00 / 1:15.50"));
}

TEST_F(CutterEditorViewTest, PlayingTheWholeFileStartsAtThePlayheadWhereverItWasPut)
{
    const std::shared_ptr<CutterItem> item = openEditor(60);
    EXPECT_EQ(transport()->timeLabel()->text(), QStringLiteral("0:00.00 / 1:00.00"));
    // A click on the strip beside every segment seeks there.
    CutterWaveformView* strip = editor()->waveformView();
    // The segments fill only the first 3 s of 60, so the middle of the strip is clear of them and
    // stands for about 30 s. Half a second is allowed for the rounding of a pixel to a time.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() / 2, 80));
    const double seekTime = player()->currentTime();
    EXPECT_NEAR(seekTime, 30, 0.5);
    // Section 2 onwards of the text split at spaces: from a label such as "0:30.00 / 1:00.00" it
    // takes "1:00.00". The seek must change the first time and leave the length alone.
    EXPECT_EQ(transport()->timeLabel()->text().section(QLatin1Char(' '), 2), QStringLiteral("1:00.00"));

    transport()->playFullButton()->click();
    EXPECT_TRUE(player()->isPlaying());
    EXPECT_EQ(player()->playbackMode(), CutterPreviewPlayer::PlaybackMode::full);
    // The frame is the time multiplied by 44100 frames a second, with the fraction cut off:
    // exactly 30 s would be frame 1323000. The time is read back from the player, since the pixel
    // clicked need not fall on a whole second.
    EXPECT_EQ(scheduledStart(), qint64(seekTime * 44100));
    engine_->advanceSeconds(1.25);
    player()->tick();
    // The expected text is made from the measured seek time with the formatter itself, so the
    // check holds wherever within the tolerance the click landed.
    EXPECT_EQ(transport()->timeLabel()->text(), CutterTimeText::format(seekTime + 1.25) + QStringLiteral(" / 1:00.00"));
}

TEST_F(CutterEditorViewTest, PlayingTheSelectedSegmentPlaysItsRangeWithItsSound)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    const std::shared_ptr<CutterSegment> b = item->segments()[1];
    // For a moment the start of 10 s lies past B's old end of 2 s. The range checked below needs
    // both values to be taken as given: 14.5 - 10 = 4.5 s.
    b->setStartTime(10);
    b->setEndTime(14.5);
    b->setVolume(0.5);
    b->setFadeOut(true);
    b->setFadeOutDuration(1);
    item->setSelectedSegmentID(b->id());
    transport()->playSegmentButton()->click();
    EXPECT_TRUE(player()->isPlaying());
    EXPECT_EQ(player()->playbackMode(), CutterPreviewPlayer::PlaybackMode::segment);
    EXPECT_EQ(player()->range().start, 10);
    EXPECT_EQ(player()->range().duration, 4.5);
    EXPECT_EQ(player()->range().volume, 0.5f);
    // The fade-in was not set on B and must stay off, which shows that the two fades are passed on
    // separately.
    EXPECT_FALSE(player()->range().fadeIn);
    EXPECT_TRUE(player()->range().fadeOut);
    EXPECT_EQ(player()->range().fadeOutDuration, 1);
    // Playing a segment starts at the segment's own first frame, 10 × 44100 = 441000, and not at
    // the playhead as playing the whole file does.
    EXPECT_EQ(scheduledStart(), 10 * 44100);
}

TEST_F(CutterEditorViewTest, PreviewingARowSelectsItAtOnceAndKeepsPlaying)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    transport()->playSegmentButton()->click(); // A
    ASSERT_TRUE(player()->isPlaying());
    // The third row is previewed while A is still playing, so the player has to change over from
    // one range to another and not merely start.
    clickRowButton(2, Button::preview);
    // Here the item has the new selection before the event loop has turned, unlike a plain click
    // on a row, whose selection reaches the item a turn later.
    EXPECT_EQ(item->selectedSegmentID(), item->segments()[2]->id());
    EXPECT_EQ(editor()->selection()->selection(), item->segments()[2]->id());
    EXPECT_TRUE(player()->isPlaying());
    EXPECT_EQ(player()->range().start, 2);
    // Lets any selection write that was put off take its turn. If that write stopped the player or
    // brought A back, the two checks after it would fail; C starts at 2 s.
    settle();
    EXPECT_TRUE(player()->isPlaying());
    EXPECT_EQ(player()->range().start, 2);
}

TEST_F(CutterEditorViewTest, TheEditorsSelectionReachesTheItemOneTurnLaterAndOnlyWhenItDiffers)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    const CutterSegmentList segments = item->segments();
    // Made after the editor is open, so the selection set while opening is not counted and the
    // numbers below start from zero.
    QSignalSpy itemWrites(item.get(), &CutterItem::selectedSegmentIDChanged);
    ASSERT_EQ(editor()->selection()->selection(), segments[0]->id());

    // A click on a row selects it in the list and on the strip at once...
    clickRow(1);
    EXPECT_EQ(editor()->selection()->selection(), segments[1]->id());
    EXPECT_EQ(editor()->waveformView()->scene().selection, segments[1]->id());
    // The item still names A here: the list and the strip share the editor's selection, and the
    // item is written to separately, afterwards.
    EXPECT_EQ(item->selectedSegmentID(), segments[0]->id());
    EXPECT_EQ(itemWrites.count(), 0);
    // ...and in the item after one turn of the event loop, once.
    settle();
    EXPECT_EQ(item->selectedSegmentID(), segments[1]->id());
    EXPECT_EQ(itemWrites.count(), 1);
    // A second turn shows that the write to the item does not come back through the editor as
    // another one.
    settle();
    EXPECT_EQ(itemWrites.count(), 1);

    // The same selection again writes nothing.
    editor()->selection()->setSelection(segments[1]->id());
    settle();
    EXPECT_EQ(itemWrites.count(), 1);

    // A press on the strip beside every segment clears the selection, later in the item too.
    CutterWaveformView* strip = editor()->waveformView();
    // In a file of 75.5 s the segments end at 3 s, about 4% of the strip's width, so a point 20
    // pixels from the right end lies well past them.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() - 20, 80));
    EXPECT_EQ(editor()->selection()->selection(), std::nullopt);
    settle();
    EXPECT_EQ(item->selectedSegmentID(), std::nullopt);

    // The model's selection reaches the editor at once.
    item->setSelectedSegmentID(segments[2]->id());
    EXPECT_EQ(editor()->selection()->selection(), segments[2]->id());
    // value(0) gives an invalid index, whose row is -1, when no row is selected, so a lost
    // selection fails the check without reading past the list.
    EXPECT_EQ(rows()->selectionModel()->selectedRows().value(0).row(), 2);
    // The count is taken after the model's own write; what must not follow is the editor writing
    // back the selection it has just been given.
    const int writes = itemWrites.count();
    settle();
    EXPECT_EQ(itemWrites.count(), writes);
}

TEST_F(CutterEditorViewTest, EditsInThePropertyStripAreAnnouncedOneTurnLater)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    // Clears the modified mark left from setting up the item, so that the mark found at the end
    // can only come from the click on the fade-in switch.
    modelJob()->markSaved();
    QSignalSpy announcements(item.get(), &CutterItem::changed);
    SegmentPropertyControlsView* strip = transport()->propertyControls();
    ASSERT_NE(strip, nullptr);
    // The segment itself changes within the click; only the item's announcement waits for the
    // event loop. Code that listens to the item therefore hears of the edit after it is complete.
    strip->fadeInToggle()->click();
    EXPECT_TRUE(item->segments()[0]->fadeIn());
    EXPECT_EQ(announcements.count(), 0);
    settle();
    EXPECT_EQ(announcements.count(), 1);
    EXPECT_TRUE(modelJob()->isModified());

    // The strip follows the selection to another segment.
    item->setSelectedSegmentID(item->segments()[2]->id());
    EXPECT_EQ(strip->segment(), item->segments()[2]);
    // The same widget is pointed at the other segment and not replaced by a new one, so a pointer
    // to the strip outlives a change of selection.
    EXPECT_EQ(transport()->propertyControls(), strip);
}

TEST_F(CutterEditorViewTest, TheListsActionsReachTheItemAndTheModel)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    CutterSegmentListView* list = editor()->segmentList();
    list->addButton()->click();
    ASSERT_EQ(item->segments().size(), 4);
    // The fourth segment is called "Segment 1", so the number in a new label is not simply the
    // length of the list. The new segment is also selected straight away.
    EXPECT_EQ(item->segments()[3]->label(), QStringLiteral("Segment 1"));
    EXPECT_EQ(item->selectedSegmentID(), item->segments()[3]->id());

    // Row 1 is B. With it gone, C moves up to index 1 and the added segment to index 2.
    clickRowButton(1, Button::remove);
    EXPECT_EQ(item->segments().size(), 3);
    EXPECT_EQ(item->segments()[1]->label(), QStringLiteral("C"));

    EXPECT_FALSE(view->silenceSettingsFlag()->value());
    // The button only has to raise the flag; the sheet appears in answer to it. Lowering the flag
    // and letting the loop turn puts the sheet away before detection is tried.
    list->settingsButton()->click();
    EXPECT_TRUE(view->silenceSettingsFlag()->value());
    ASSERT_NE(editor()->silenceSettingsSheet()->sheet(), nullptr);
    view->silenceSettingsFlag()->setValue(false);
    settle();

    // Detection runs in the model: here a tool that fails, reported as such.
    runner_.thenFail(VelkError::toolRunFailed(QStringLiteral("no audio here")));
    list->detectButton()->click();
    ASSERT_TRUE(halyard::test::waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    EXPECT_EQ(vm_->alertVM()->title(), QStringLiteral("Silence Detection Failed"));
}

TEST_F(CutterEditorViewTest, PickingAContainerRebuildsTheWholeFormatFromItsRules)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    QComboBox* picker = toolbar()->formatGroup()->picker()->comboBox();
    QStringList offered;
    for (int i = 0; i < picker->count(); ++i)
        offered << picker->itemText(i);
    EXPECT_EQ(offered, (QStringList{"aiff", "mp2", "mp3", "m4a", "flac", "wav", "oga", "mka", "opus"}));

    // A format that suits several containers, far from any default.
    VelkMediaFormat odd;
    odd.formatID = VelkFormatID::mka;
    odd.codecID = VelkCodecID::libopus;
    odd.sampleRate = 24000;
    odd.channelLayout = VelkChannelLayout::mono;
    odd.mode = VelkBitrateMode::VBR;
    odd.bitrate = 32000;

    struct Case
    {
        const char* container;
        VelkCodecID codec;
        qint64 bitrate;
    };
    // Every value is the first its tables list: rate 0 and the automatic
    // layout for all, constant bit rate where the encoder has no modes.
    const Case cases[] = {
        {"aiff", VelkCodecID::pcm_s16be, 0},
        {"mp2", VelkCodecID::mp2, 384000},
        {"mp3", VelkCodecID::libmp3lame, 320000},
        {"m4a", VelkCodecID::aac_at, 256000},
        {"flac", VelkCodecID::flac, 0},
        {"wav", VelkCodecID::pcm_s16le, 0},
        {"oga", VelkCodecID::libvorbis, 320000},
        {"opus", VelkCodecID::libopus, 384000}, // the encoder held before is chosen afresh
    };
    for (const Case& c : cases) {
        // Each round starts again from the odd format, so nothing in a result can have come from
        // the container picked before it. The opus round shows it best: the encoder stays libopus,
        // but 32000 must become 384000 and mono must become automatic.
        item->setOutputFormat(odd);
        EXPECT_EQ(picker->currentText(), QStringLiteral("mka"));
        picker->setCurrentIndex(picker->findText(QString::fromLatin1(c.container)));
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the test sends it by hand. The index is set first because a user's pick would have
        // changed it too.
        emit picker->activated(picker->currentIndex());
        const VelkMediaFormat format = item->outputFormat();
        EXPECT_EQ(format.formatID.rawValue(), QString::fromLatin1(c.container));
        EXPECT_EQ(format.codecID, c.codec) << c.container;
        EXPECT_EQ(format.sampleRate, 0) << c.container;
        EXPECT_EQ(format.channelLayout, VelkChannelLayout::auto_) << c.container;
        EXPECT_EQ(format.mode, VelkBitrateMode::CBR) << c.container;
        EXPECT_EQ(format.bitrate, c.bitrate) << c.container;
    }

    // Picking the container shown changes nothing.
    item->setOutputFormat(odd);
    // Watches from here on, after the odd format was stored, so the first write counted would be
    // one made by the picker.
    QSignalSpy formatWrites(item.get(), &CutterItem::outputFormatChanged);
    emit picker->activated(picker->findText(QStringLiteral("mka")));
    EXPECT_EQ(formatWrites.count(), 0);
    EXPECT_EQ(item->outputFormat(), odd);
    // Showing a format the model was given writes nothing back.
    item->setOutputFormat(VelkMediaFormat());
    EXPECT_EQ(picker->currentText(), QStringLiteral("mp3"));
    // The one write is the setOutputFormat() just above. A second would mean that the picker, on
    // showing mp3, had stored a format of its own.
    EXPECT_EQ(formatWrites.count(), 1);
}

TEST_F(CutterEditorViewTest, TheFormatSheetStoresWhatItLeftOnOkAndApplyToAll)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    CutterFormatGroup* group = toolbar()->formatGroup();
    // What a user leaves in the sheet step by step: a container, then an
    // encoder, then its rate and layout; not what a pick of the container gives.
    const auto editInSheet = [group] {
        VelkMediaFormat format = group->draft()->value();
        format.formatID = VelkFormatID::wav;
        group->draft()->setValue(format);
        format = group->draft()->value();
        format.codecID = VelkCodecID::pcm_s32le;
        group->draft()->setValue(format);
        format = group->draft()->value();
        format.sampleRate = 96000;
        format.channelLayout = VelkChannelLayout::stereo;
        group->draft()->setValue(format);
        return format;
    };

    enum class Close { ok, applyToAll, cancel, escape };
    for (const Close close : {Close::ok, Close::applyToAll, Close::cancel, Close::escape}) {
        // The rounds that store come first and leave the edited format in the item. Without this
        // reset the cancelled rounds would find it there and could not tell a discarded edit from
        // a stored one.
        item->setOutputFormat(VelkMediaFormat());
        group->settingsButton()->click();
        ASSERT_NE(group->formatSheet()->sheet(), nullptr);
        auto* sheet = qobject_cast<VelkFormatView*>(group->formatSheet()->sheet()->content());
        ASSERT_NE(sheet, nullptr);
        // The draft must open with the item's present format, not with what was left in it by the
        // sheet closed in the round before.
        EXPECT_EQ(group->draft()->value(), VelkMediaFormat());
        const VelkMediaFormat edited = editInSheet();
        EXPECT_EQ(group->draft()->value(), edited);
        // Guards the test itself: if the edits came to the same format as a plain pick of wav,
        // storing one or the other would look alike below.
        ASSERT_NE(edited, VelkMediaFormat::firstChoicesFor(VelkFormatID::wav));
        switch (close) {
        case Close::ok: sheet->okButton()->click(); break;
        case Close::applyToAll: sheet->applyToAllButton()->click(); break;
        case Close::cancel: sheet->cancelButton()->click(); break;
        // Leaves the sheet without pressing any of its buttons, by rejecting the sheet itself; it
        // must discard the draft just as the cancel button does.
        case Close::escape: group->formatSheet()->sheet()->reject(); break;
        }
        settle();
        EXPECT_EQ(group->formatSheet()->sheet(), nullptr);
        const bool stored = close == Close::ok || close == Close::applyToAll;
        EXPECT_EQ(item->outputFormat(), stored ? edited : VelkMediaFormat()) << int(close);
        EXPECT_EQ(group->picker()->comboBox()->currentText(), stored ? QStringLiteral("wav") : QStringLiteral("mp3"));
    }
}

TEST_F(CutterEditorViewTest, TheToolbarFollowsTheItemAndTheOutputFolder)
{
    FakeBookmarkService bookmarks;
    // The fake is a local object installed for the whole process, so it has to be taken out before
    // the test returns, as the last line does. The checks in between are all EXPECT; an ASSERT
    // that failed would return past that line and leave a dangling pointer.
    BookmarkService::setStandard(&bookmarks);
    const std::shared_ptr<CutterItem> item = openEditor();
    VelkOutputFolderField* folder = toolbar()->folderField();
    EXPECT_EQ(folder->text(), QStringLiteral("Please select the output folder"));
    EXPECT_TRUE(folder->revealButton()->isHidden());

    // Exporting without a folder is refused by the model.
    toolbar()->exportButton()->click();
    EXPECT_EQ(vm_->alertVM()->title(), QStringLiteral("Cannot Export"));
    vm_->alertVM()->setPresented(false);

    // The panel's answer is scripted before the click, because the folder is expected in the model
    // as soon as click() returns.
    panels->script(QUrl::fromLocalFile(path(QString())));
    folder->folderButton()->click();
    EXPECT_EQ(vm_->outDir()->url(), QUrl::fromLocalFile(path(QString())));
    EXPECT_FALSE(folder->revealButton()->isHidden());
    folder->revealButton()->click();
    EXPECT_EQ(workspace->revealed, QList<QList<QUrl>>{{QUrl::fromLocalFile(path(QString()))}});
    // A folder refused access leaves the one there is.
    bookmarks.refuseAccess = true;
    panels->script(QUrl::fromLocalFile(QStringLiteral("/tmp")));
    folder->folderButton()->click();
    EXPECT_EQ(vm_->outDir()->url(), QUrl::fromLocalFile(path(QString())));
    bookmarks.refuseAccess = false;

    // The merge switch and the model's export mode, both ways.
    EXPECT_FALSE(toolbar()->mergeToggle()->isChecked());
    toolbar()->mergeToggle()->click();
    EXPECT_EQ(item->exportMode(), CutterExportMode::merged);
    item->setExportMode(CutterExportMode::perSegment);
    EXPECT_FALSE(toolbar()->mergeToggle()->isChecked());

    // Export waits for segments.
    EXPECT_TRUE(toolbar()->exportButton()->isEnabled());
    // The button follows the item's list directly: emptying it disables export, and a single added
    // segment enables it again, with no turn of the event loop between.
    item->removingAllSegments();
    EXPECT_FALSE(toolbar()->exportButton()->isEnabled());
    item->addingSegment();
    EXPECT_TRUE(toolbar()->exportButton()->isEnabled());
    BookmarkService::setStandard(nullptr);
}

TEST_F(CutterEditorViewTest, OpeningAFileOrTheLibraryAsksAboutUnsavedChangesFirst)
{
    const std::shared_ptr<CutterItem> item = openEditor();
    // Not modified: no question, the panel at once, for one audio file.
    toolbar()->openButton()->click();
    EXPECT_FALSE(promptShown());
    ASSERT_EQ(panels->requests().size(), 1);
    const FilePanelService::OpenRequest* request = panels->requests()[0].open();
    ASSERT_NE(request, nullptr);
    // allowedTypes is optional, so it must be known to hold a value before the checks below read
    // through it.
    ASSERT_TRUE(request->allowedTypes);
    EXPECT_TRUE(request->allowedTypes->contains(QStringLiteral("mp3")));
    EXPECT_TRUE(request->allowedTypes->contains(QStringLiteral("wav")));
    EXPECT_FALSE(request->allowedTypes->contains(CutterProjectType::fileExtension));
    panels->answerNext(std::nullopt); // cancelled: nothing
    EXPECT_TRUE(vm_->recentFiles()->isEmpty());

    modelJob()->setModified(true);
    toolbar()->musicLibraryButton()->click();
    // Cancelling drops the action that was asked for, here showing the library. The second try
    // answers "No", which carries on without saving.
    answerPrompt(VelkPromptResponse::cancel);
    EXPECT_FALSE(vm_->isPresentedMusicLibrary());
    toolbar()->musicLibraryButton()->click();
    answerPrompt(VelkPromptResponse::no);
    EXPECT_TRUE(vm_->isPresentedMusicLibrary());
    vm_->setPresentedMusicLibrary(false);

    // After "No", the chosen file goes to the model's import.
    toolbar()->openButton()->click();
    // The question comes again because answering "No" for the library did not clear the modified
    // mark; nothing has been saved or replaced yet.
    answerPrompt(VelkPromptResponse::no);
    scriptUnreadableFile();
    panels->answerNext(placeholderFile(QStringLiteral("other.wav")));
    // The file is among the recent ones as soon as the panel has answered, before the import has
    // ended, and it stays there although the import then fails.
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("other.wav")))});
    ASSERT_TRUE(halyard::test::waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    EXPECT_EQ(vm_->alertVM()->title(), QStringLiteral("Import Failed"));
}

TEST_F(CutterEditorViewTest, DroppedFilesOpenAsProjectsOrGoToTheImport)
{
    openEditor();
    // A project saved elsewhere, to drop; its name in capitals.
    const QUrl project = saveProject(QStringLiteral("Saved.VLKCUT"));
    const QUrl notes = placeholderFile(QStringLiteral("notes.txt"));
    const QUrl song = placeholderFile(QStringLiteral("song.mp3"));

    // Not a file: not welcome, and a drop of it is refused.
    EXPECT_FALSE(dragEnters(editor(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/a.mp3"))}));
    EXPECT_FALSE(drop(editor(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/a.mp3"))}));
    // Text that merely looks like a path carries no URL, so it must be refused like the web
    // address above. The drop with an empty list is refused for the same reason.
    QMimeData text;
    text.setText(QStringLiteral("/tmp/a.mp3"));
    EXPECT_FALSE(dragEnters(editor(), &text));
    EXPECT_FALSE(drop(editor(), {}));

    // Files, anywhere on the editor: only the first counts, handled after
    // the drop has been answered, after the question about unsaved changes.
    modelJob()->setModified(true);
    EXPECT_TRUE(dragEnters(editor(), QList<QUrl>{notes}));
    EXPECT_TRUE(dragEnters(rows()->viewport(), QList<QUrl>{notes}));
    EXPECT_TRUE(drop(rows()->viewport(), {notes, song}));
    // The drop was accepted, yet no question is up: handling waits for the next turn, so the
    // program the files came from is not held up by a prompt.
    EXPECT_FALSE(promptShown());
    settle();
    answerPrompt(VelkPromptResponse::cancel);
    settle();
    EXPECT_TRUE(vm_->recentFiles()->isEmpty());

    scriptUnreadableFile();
    // Another part of the editor and another answer. The job is still marked modified after the
    // cancel, so the question is asked again.
    EXPECT_TRUE(drop(editor()->waveformView(), {notes, song}));
    settle();
    answerPrompt(VelkPromptResponse::no);
    // The text file was listed and the song was not: the first file is taken to the import
    // whatever its kind, and the import, not the drop, finds that it cannot be read.
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{notes});
    ASSERT_TRUE(halyard::test::waitUntil([&] { return vm_->alertVM()->isPresented(); }));
    EXPECT_EQ(vm_->alertVM()->title(), QStringLiteral("Import Failed"));
    vm_->alertVM()->setPresented(false);

    // A project file goes to the controller, which asks itself; the
    // extension counts in any case.
    EXPECT_TRUE(drop(toolbar()->exportButton(), {project, song}));
    settle();
    answerPrompt(VelkPromptResponse::no);
    ASSERT_TRUE(halyard::test::waitUntil([&] { return projects->currentFileURL() == project; }));
    // The list still holds just the earlier file, so the project was opened by the controller and
    // did not pass through the import; the song dropped with it was left out as well.
    EXPECT_EQ(vm_->recentFiles()->urls(), QList<QUrl>{notes});
}

} // namespace
