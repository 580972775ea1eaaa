/*
 * Drives the converter's view model through the test bench: what it restores from storage, how
 * files are imported, how formats, names and selections reach the rows, and how conversions start,
 * stop and show covers. Rows are values, so a test keeps the item it added as a handle and asks
 * the bench for the current state by it. Imports run either with the real probe or with probes
 * held until the test answers them, while conversions go through the bench's tool, which the test
 * completes by request number. A test has to call makeViewModel or useRealProbe before it touches
 * vm.
 */
#include "converter/support/ConverterMedia.h"
#include "converter/support/ConverterTestBench.h"

#include "core/SettledPromise.h"
#include "core/VelkBookmark.h"
#include "core/VelkPersistence.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkRecentFiles.h"
#include "services/pipeline/VelkImporter.h"
#include "services/tools/MediaProbe.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"
#include "support/uikit/PictureBytes.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkProgressVM.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace {

using State = VelkTaskState;
using halyard::test::waitUntil;

// The container's first choices in each field, a format that differs from the default one and so
// shows whether it was applied.
VelkMediaFormat flacFormat()
{
    return VelkMediaFormat::firstChoicesFor(VelkFormatID::flac_f);
}

// Adds imports to the bench: a probe that notes what it was asked, a wait for the end of an
// import, and the names in the list to compare with.
class ConvertingViewModelTest : public ConverterTestBench
{
protected:
    // Makes a new view model, so anything set on an earlier one has to be set again. The name is
    // noted before the probe starts, which means that a file whose probe fails is recorded too.
    void useRealProbe()
    {
        makeViewModel(2, [this](const QUrl& url, const ToolTick& stop) {
            probed << url.fileName();
            return FFMpegService::mediaInfo(url, FFMpegService::processRunner(), stop);
        });
    }

    // The files the probe was asked for, in order.
    QStringList probed;

    // Imports as the importer does and waits until it has ended.
    void importAndWait(const QList<QUrl>& urls, bool throughRecentList = false)
    {
        // The spy has to exist before the import starts, or a progress display that came and went
        // quickly would be missed. The last wait needs both: that it was shown at some time, and
        // that it is gone now. A failed wait leaves only this helper, and the test goes on.
        QSignalSpy shown(vm->progressVM(), &VelkProgressVM::isPresentedChanged);
        if (throughRecentList)
            vm->importURLs(urls);
        else
            VelkImporter::importURLs(urls, vm.get());
        ASSERT_TRUE(waitUntil([&] { return VelkImporter::runningImportCount() == 0; }, 60000));
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty() && !vm->progressVM()->isPresented(); }));
    }

    // In list order, which is what the tests compare.
    QStringList fileNames() const
    {
        QStringList names;
        for (const ConvertingItem& item : vm->mediaList().items())
            names << item.fileName();
        return names;
    }
};

TEST_F(ConvertingViewModelTest, ANewViewModelStartsFromWhatIsStored)
{
    makeViewModel();
    EXPECT_EQ(vm->defOutputFormat(), VelkMediaFormat());
    EXPECT_FALSE(vm->outDir().url().has_value());
    EXPECT_TRUE(vm->mediaList().isEmpty());
    EXPECT_TRUE(vm->recentFiles().isEmpty());
    EXPECT_EQ(vm->recentFiles().maxCount(), 200);
    EXPECT_FALSE(vm->hasActiveExports());

    // A stored default, an output folder under the older key only, and a
    // recent file.
    VelkPersistence::save(QStringLiteral("def_output_format_key"), flacFormat());
    const QUrl folder = QUrl::fromLocalFile(outputFolder.path());
    // Written straight to the store, as this key is only read for folders kept in the older way.
    halyard::test::settingsStore().setData(QStringLiteral("user_select_url_key"),
                                           Json::toText(VelkBookmark(folder).toJson()));
    vm->recentFiles().add(ConverterMedia::url("tone.wav"));
    // A second view model on the same store stands for the next start of the program.
    makeViewModel();
    EXPECT_EQ(vm->defOutputFormat(), flacFormat());
    EXPECT_EQ(vm->outDir().url(), folder);
    // The folder found under the older key has been stored again under the newer one.
    EXPECT_TRUE(halyard::test::settingsStore().contains(QStringLiteral("output_transcoding_media_folder")));
    EXPECT_EQ(vm->recentFiles().urls(), QList<QUrl>{ConverterMedia::url("tone.wav")});

    // A stored default that does not read gives the standard one.
    halyard::test::settingsStore().setData(QStringLiteral("def_output_format_key"), "{\"formatID\": \"tape\"}");
    makeViewModel();
    EXPECT_EQ(vm->defOutputFormat(), VelkMediaFormat());
}

TEST_F(ConvertingViewModelTest, ImportProbesEachNewFileOnceAndShowsProgress)
{
    useRealProbe();
    vm->setDefOutputFormat(flacFormat());
    QList<float> progress;
    // Each value is collected as it is announced, so the list shows the steps as well as the end.
    QObject::connect(vm->progressVM(), &VelkProgressVM::valueChanged, vm.get(), [&](float value) { progress << value; });
    importAndWait({ConverterMedia::url("tone.wav"), ConverterMedia::url("tone.mp3")});
    ASSERT_EQ(fileNames(), (QStringList{"tone.wav", "tone.mp3"}));
    const ConvertingItem wav = vm->mediaList().items().first();
    EXPECT_EQ(wav.state(), State::ready);
    EXPECT_EQ(wav.outputFormat(), flacFormat()) << "new items get the default format";
    EXPECT_NEAR(wav.mediaInfo().format.duration, 1.0, 0.05);
    EXPECT_EQ(wav.outFileName(), QStringLiteral("tone"));

    // A file already listed, or met earlier in the same import, is neither
    // probed nor added again, yet counts.
    progress.clear();
    probed.clear();
    // Of the four files, two are already listed and one repeats its neighbour, so only tone.flac
    // is probed, and once. Progress still moves by a quarter for each file, skipped or not: 0,
    // 0.25, 0.5, 0.75, 1.
    importAndWait({ConverterMedia::url("tone.mp3"), ConverterMedia::url("tone.flac"), ConverterMedia::url("tone.flac"),
                   ConverterMedia::url("tone.wav")});
    EXPECT_EQ(fileNames(), (QStringList{"tone.wav", "tone.mp3", "tone.flac"}));
    EXPECT_EQ(probed, QStringList{"tone.flac"});
    EXPECT_EQ(progress, (QList<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_FALSE(vm->alertVM()->isPresented());
}

TEST_F(ConvertingViewModelTest, AFileThatIsNotAudioEndsTheImportWithAnAlert)
{
    useRealProbe();
    // The bad file sits in the middle: the one before it stays in the list, and the one after it
    // is never added.
    importAndWait({ConverterMedia::url("tone.wav"), ConverterMedia::url("notes.txt"), ConverterMedia::url("tone.mp3")});
    EXPECT_EQ(fileNames(), QStringList{"tone.wav"});
    EXPECT_TRUE(vm->alertVM()->isPresented());
    EXPECT_EQ(vm->alertVM()->title(), QStringLiteral("Import Failed"));
    EXPECT_FALSE(vm->alertVM()->message().isEmpty());
    EXPECT_FALSE(vm->progressVM()->isPresented());
}

TEST_F(ConvertingViewModelTest, FilesPickedByHandGoToTheTopOfTheRecentList)
{
    useRealProbe();
    // Each file goes to the top as it is added, so the recent list ends up in reverse: mp3, flac,
    // wav.
    const QList<QUrl> picked{ConverterMedia::url("tone.wav"), ConverterMedia::url("tone.flac"),
                             ConverterMedia::url("tone.mp3")};
    importAndWait(picked, true);
    EXPECT_EQ(vm->recentFiles().urls(), (QList<QUrl>{picked[2], picked[1], picked[0]}));
    EXPECT_EQ(vm->mediaList().count(), 3);

    // Dropped files reach the list only.
    EXPECT_TRUE(VelkImporter::handleDrop({ConverterMedia::url("covered.mp3")}, vm.get()));
    ASSERT_TRUE(waitUntil([&] { return vm->mediaList().count() == 4; }, 60000));
    EXPECT_EQ(vm->recentFiles().urls().size(), 3);
}

TEST_F(ConvertingViewModelTest, ActiveExportsAreItemsThatWaitOrConvert)
{
    makeViewModel();
    EXPECT_FALSE(vm->hasActiveExports());
    const ConvertingItem item = addItem("a.wav");
    // Goes through every state there is, so a new one counts as inactive here until the
    // expectation names it.
    for (State state : State::allCases()) {
        setState(item, state);
        EXPECT_EQ(vm->hasActiveExports(), state == State::waiting || state == State::processing)
            << state.rawValue().toStdString();
    }
}

TEST_F(ConvertingViewModelTest, OutputNamesCountUpPastTakenFiles)
{
    makeViewModel();
    const ConvertingItem item = addItem("Name.wav");
    // An item without an output folder gets no URL at all, and not one in some default place.
    EXPECT_FALSE(vm->generateOutputURL(item).has_value()) << "no folder, no name";
    setOutputFolder();
    // Opening the file for writing creates it, and that takes the name for the next round:
    // Name.mp3 is free at first, then Name 1.mp3, then Name 2.mp3. The extension is that of the
    // default format.
    for (const char* expected : {"Name.mp3", "Name 1.mp3", "Name 2.mp3"}) {
        const std::optional<QUrl> url = vm->generateOutputURL(item);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toLocalFile(), outputPath(QString::fromUtf8(expected)));
        QFile file(url->toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

TEST_F(ConvertingViewModelTest, FormatsGoToSelectedOrAllItemsThatAreNotRunning)
{
    makeViewModel();
    setOutputFolder();
    const ConvertingItem ready = addItem("ready.wav");
    const ConvertingItem done = addItem("done.wav");
    const ConvertingItem running = addItem("running.wav");
    // A finished item with an output URL, so that the reset which comes with a new format can be
    // seen.
    setState(done, State::complete, std::nullopt, QUrl::fromLocalFile(outputPath("done.mp3")));
    control(running)->start();

    // An empty selection means no items here, not all of them.
    vm->applyFormatToSelected(flacFormat());
    for (const ConvertingItem& item : {ready, done, running})
        EXPECT_EQ(current(item).outputFormat(), VelkMediaFormat()) << "nothing selected";

    // The running item is selected as well, and is still passed over. The finished one takes the
    // format and goes back to ready without its output URL, since the file it made no longer
    // matches its format.
    vm->mediaList().setSelection(QSet<QUuid>{done.id(), running.id()});
    vm->applyFormatToSelected(flacFormat());
    EXPECT_EQ(current(ready).outputFormat(), VelkMediaFormat());
    EXPECT_EQ(current(done).outputFormat(), flacFormat());
    EXPECT_EQ(current(done).state(), State::ready);
    EXPECT_FALSE(current(done).outputURL().has_value());
    EXPECT_EQ(current(running).state(), State::processing) << "a run would write its own format back";

    const VelkMediaFormat wav = VelkMediaFormat::firstChoicesFor(VelkFormatID::wav);
    // Applying to all ignores the selection but keeps the same exception for the running item,
    // whose format is still the one it started with.
    vm->applyFormatToAll(wav);
    EXPECT_EQ(current(ready).outputFormat(), wav);
    EXPECT_EQ(current(done).outputFormat(), wav);
    EXPECT_EQ(current(running).outputFormat(), VelkMediaFormat());
}

TEST_F(ConvertingViewModelTest, PickingAContainerMakesAConsistentDefaultAndStoresIt)
{
    makeViewModel();
    const ConvertingItem selected = addItem("selected.wav");
    const ConvertingItem other = addItem("other.wav");
    vm->mediaList().setSelection(selected);
    // Counts the announcements, to tell a real change from a choice that changes nothing.
    QSignalSpy announced(vm.get(), &ConvertingViewModel::defOutputFormatChanged);

    // Choosing a container fills in the whole format from the encoder's tables, stores it and
    // gives it to the selected rows only.
    vm->chooseDefaultContainer(VelkFormatID::flac_f);
    const VelkMediaFormat flac = vm->defOutputFormat();
    EXPECT_EQ(flac.formatID, VelkFormatID::flac_f);
    EXPECT_EQ(flac.codecID, VelkCodecID::flac);
    // The encoder's first entry is expected. Where a table is empty, value() gives the fallback
    // instead of reading out of range.
    EXPECT_EQ(flac.sampleRate, VelkCodecID(VelkCodecID::flac).supportedSampleRates().value(0, 0));
    EXPECT_EQ(flac.channelLayout, VelkCodecID(VelkCodecID::flac).supportedChannelLayouts().value(0));
    EXPECT_EQ(flac.mode, VelkBitrateMode::CBR);
    EXPECT_EQ(flac.bitrate, 0) << "flac offers no bitrates";
    EXPECT_EQ(VelkPersistence::load<VelkMediaFormat>(QStringLiteral("def_output_format_key")), flac);
    EXPECT_EQ(current(selected).outputFormat(), flac);
    EXPECT_EQ(current(other).outputFormat(), VelkMediaFormat());
    EXPECT_EQ(announced.size(), 1);

    vm->chooseDefaultContainer(VelkFormatID::flac_f);
    EXPECT_EQ(announced.size(), 1) << "the current container changes nothing";

    // m4a lists aac_at first; its tables fill in the rest.
    const VelkMediaFormat m4a = VelkMediaFormat::firstChoicesFor(VelkFormatID::m4a);
    EXPECT_EQ(m4a.codecID, VelkCodecID::aac_at);
    EXPECT_EQ(m4a.bitrate, VelkCodecID(VelkCodecID::aac_at).supportedBitrates().value(0));
}

TEST_F(ConvertingViewModelTest, TheFormatSheetsAnswerSetsTheDefaultAsLeft)
{
    makeViewModel();
    const ConvertingItem item = addItem("a.wav");
    // A container with an encoder of another container: kept as the sheet left it.
    VelkMediaFormat edited = flacFormat();
    // An encoder that picking the flac container would not give. The sheet's answer has to be kept
    // and stored field by field, without being made consistent.
    edited.codecID = VelkCodecID::libvorbis;
    edited.sampleRate = 44100;
    edited.bitrate = 192000;
    vm->adoptDefaultFormat(edited, false);
    EXPECT_EQ(vm->defOutputFormat(), edited);
    EXPECT_EQ(VelkPersistence::load<VelkMediaFormat>(QStringLiteral("def_output_format_key")), edited);
    EXPECT_EQ(current(item).outputFormat(), VelkMediaFormat());

    // With true the format also goes to the rows. Nothing is selected, so it reaches the item
    // because all rows are meant.
    vm->adoptDefaultFormat(flacFormat(), true);
    EXPECT_EQ(vm->defOutputFormat(), flacFormat());
    EXPECT_EQ(current(item).outputFormat(), flacFormat());
}

TEST_F(ConvertingViewModelTest, TheBatchButtonFollowsTheSelectedStates)
{
    makeViewModel();
    using Batch = SelectionBatchState;
    struct Case { QList<State> selected; Batch expected; };
    // One ready row is enough for convert, even beside a converting one. Without a ready row, one
    // that waits or converts gives stop. Complete rows count for neither, so a selection of them
    // alone gives none, like an empty one.
    const Case cases[] = {
        {{}, Batch::none},
        {{State::complete}, Batch::none},
        {{State::complete, State::complete}, Batch::none},
        {{State::ready}, Batch::convert},
        {{State::ready, State::processing}, Batch::convert},
        {{State::waiting}, Batch::stop},
        {{State::processing, State::complete}, Batch::stop},
        {{State::waiting, State::processing}, Batch::stop},
    };
    for (const Case& c : cases) {
        // Rows of the case before would stay in the list otherwise.
        vm->mediaList().clear();
        QSet<QUuid> selection;
        for (State state : c.selected) {
            // The state is set on a copy, which reaches the list only through update.
            ConvertingItem item = addItem("x.wav");
            item.setState(state);
            vm->mediaList().update(item);
            selection.insert(item.id());
        }
        vm->mediaList().setSelectionValue(selection);
        EXPECT_EQ(vm->selectionBatchState(), c.expected) << c.selected.size();
    }
    // Ids of items no longer in the list count for nothing.
    vm->mediaList().setSelectionValue({QUuid::createUuid()});
    EXPECT_EQ(vm->selectionBatchState(), Batch::none);
}

TEST_F(ConvertingViewModelTest, RemovingTheSelectionTakesOnlyRemovableItemsById)
{
    makeViewModel();
    setOutputFolder();
    // Two rows of one file: one converting, one ready.
    const ConvertingItem running = addItem("same.wav");
    // Equal to the running item by comparison, as both have the same file. A removal that went by
    // equality could take the wrong row.
    const ConvertingItem twin = addItem("same.wav");
    const ConvertingItem done = addItem("done.wav");
    setState(done, State::complete);
    control(running)->start();
    vm->mediaList().setSelection(QSet<QUuid>{running.id(), twin.id(), done.id()});

    // The twin and the finished row go. The running one stays in the list, stays selected and
    // keeps converting.
    vm->removeSelectedItems();
    ASSERT_EQ(vm->mediaList().count(), 1);
    EXPECT_EQ(vm->mediaList().items().first().id(), running.id());
    EXPECT_EQ(vm->mediaList().selection(), QSet<QUuid>{running.id()});
    EXPECT_EQ(stateOf(running), State::processing);

    // One row's own remove leaves its twin.
    const ConvertingItem again = addItem("same.wav");
    // The conversion has to end first, as a converting row cannot be removed.
    tool->succeed(0);
    control(running)->remove();
    EXPECT_EQ(vm->mediaList().count(), 1);
    EXPECT_TRUE(vm->mediaList().exists(again.id()));
}

TEST_F(ConvertingViewModelTest, TheBatchActionsStartOrStopTheSelection)
{
    // Made with 1, the view model converts one file at a time, so of two started rows the second
    // has to wait.
    makeViewModel(1);
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    const ConvertingItem c = addItem("c.wav");
    vm->mediaList().setSelection(QSet<QUuid>{a.id(), b.id()});

    // Without an output folder the batch starts nothing and shows an alert instead.
    vm->runSelectionBatch();
    EXPECT_EQ(vm->alertVM()->title(), QStringLiteral("No Output Folder"));
    EXPECT_EQ(vm->liveRunCount(), 0);

    setOutputFolder();
    vm->runSelectionBatch();
    // The row waiting for its turn counts as a live run too. The third row was not selected and
    // stays ready.
    EXPECT_EQ(vm->liveRunCount(), 2);
    EXPECT_EQ(stateOf(c), State::ready);
    EXPECT_EQ(vm->selectionBatchState(), SelectionBatchState::stop);

    // Stopping needs no folder.
    vm->outDir().setUrl(std::nullopt);
    // The same call now stops, because the selected rows wait or convert. Both go back to ready,
    // ready to be started again.
    vm->runSelectionBatch();
    EXPECT_EQ(stateOf(a), State::ready);
    EXPECT_EQ(stateOf(b), State::ready);
}

TEST_F(ConvertingViewModelTest, CoverArtShowsWhenItsBytesAreAPictureElseTheNote)
{
    useRealProbe();
    importAndWait({ConverterMedia::url("covered.mp3")});
    // The row's control decodes the bytes the real probe found in the file, for a square of 48
    // pixels.
    const std::optional<QImage> cover = control(vm->mediaList().items().first())->artwork(48);
    ASSERT_TRUE(cover.has_value());
    EXPECT_EQ(cover->size(), QSize(48, 48));
    const QColor middle = cover->pixelColor(24, 24);
    EXPECT_GT(middle.red(), 240); // red, within what the picture's encoding keeps
    EXPECT_LT(middle.green(), 20);
    EXPECT_FALSE(control(vm->mediaList().items().first())->artworkImage(48).isNull());

    VelkMediaInfo damaged = mediaInfoOf(1);
    // It begins like a PNG but does not decode, so the beginning of the bytes alone must not pass
    // for a picture. artwork then gives nothing, while artworkImage falls back to the note and is
    // never null here.
    damaged.artwork = QByteArray("\x89PNG but not really");
    const ConvertingItem item(QUrl::fromLocalFile(sourceFolder.filePath("x.mp3")), damaged);
    vm->mediaList().append(item);
    EXPECT_FALSE(control(item)->artwork(48).has_value());
    EXPECT_FALSE(control(item)->artworkImage(48).isNull()) << "the music note";
    // A control whose item has left the list has no cover to give, and asking it must still be
    // harmless.
    vm->mediaList().remove(item);
    EXPECT_FALSE(control(item)->artwork(48).has_value());
}

// A row keeps its cover at the size it draws it (48 points, at the screen's
// pixel ratio), never the whole picture: 3000 pixels square would cost
// 34 MiB a row.
TEST_F(ConvertingViewModelTest, CoversAreKeptAtTheSizeTheRowDrawsThem)
{
    makeViewModel(1);
    // The picture is fitted into a square of the given side with its proportions kept: 2400 by
    // 1200 becomes 48 by 24, and 1000 by 3000 becomes 16 by 48. One that already fits stays as it
    // is, so 20 by 30 is not enlarged.
    const struct
    {
        const char* what;
        QSize picture;
        const char* format;
        int side;
        QSize kept;
    } cases[] = {
        {"a large square JPEG", {3000, 3000}, "JPG", 48, {48, 48}},
        {"the same on a screen of pixel ratio 2", {3000, 3000}, "JPG", 96, {96, 96}},
        {"a wide PNG", {2400, 1200}, "PNG", 48, {48, 24}},
        {"a tall JPEG", {1000, 3000}, "JPG", 48, {16, 48}},
        {"a small picture, not enlarged", {20, 30}, "PNG", 48, {20, 30}},
    };
    for (const auto& c : cases) {
        // Names the case in any failure below, since the checks themselves do not say which
        // picture they are about.
        SCOPED_TRACE(c.what);
        VelkMediaInfo info = mediaInfoOf(1);
        info.artwork = pictureBytes(Qt::blue, c.format, c.picture);
        const ConvertingItem item(QUrl::fromLocalFile(sourceFolder.filePath("covered.mp3")), info);
        vm->mediaList().append(item);
        const std::optional<QImage> kept = control(item)->artwork(c.side);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->size(), c.kept);
        // The middle pixel shows that the kept image has the picture's content and not just its
        // size. The limit leaves room for what JPEG loses.
        EXPECT_GT(kept->pixelColor(kept->width() / 2, kept->height() / 2).blue(), 240);
        vm->mediaList().removeAt(0);
    }
}

// Probes that end when the test says: each file's probe is kept until then.
class HeldProbes
{
public:
    // The function returned refers to this object, so no probe may start after it is gone; the
    // test waits for the import to end. Each call keeps its promise under the file's name, which
    // has to be unique within a test, and returns a future that stays open until answer is called.
    ConverterServices::Probe probe()
    {
        return [this](const QUrl& url, const ToolTick&) {
            auto answer = std::make_shared<SettledPromise<VelkMediaInfo>>();
            asked_.insert(url.fileName(), answer);
            order_.append(url.fileName());
            return answer->future();
        };
    }
    bool isAsked(const QString& name) const { return asked_.contains(name); }
    // A copy, so a caller can loop over it while new probes are added.
    QStringList asked() const { return order_; }
    // Once; a probe already answered stays as it is.
    void answer(const QString& name)
    {
        // The name must have been asked for already, as an unknown one gives a null pointer here.
        // Wait for isAsked first.
        const std::shared_ptr<SettledPromise<VelkMediaInfo>> held = asked_.value(name);
        if (held->isFinished())
            return;
        VelkMediaInfo info;
        info.format.duration = 1;
        held->succeed(info);
    }

private:
    QHash<QString, std::shared_ptr<SettledPromise<VelkMediaInfo>>> asked_;
    QStringList order_;
};

TEST_F(ConvertingViewModelTest, ARowTakesTheDefaultFormatOfTheMomentItJoinsTheList)
{
    HeldProbes probes;
    makeViewModel(2, probes.probe());
    // The first name sorts last, so a list ordered by name instead of by import would show.
    const QStringList names{"z.wav", "a.wav", "b.wav", "c.wav", "d.wav"};
    QList<QUrl> urls;
    for (const QString& name : names)
        urls << QUrl::fromLocalFile(sourceFolder.filePath(name));
    VelkImporter::importURLs(urls, vm.get());

    // The first row joins with the default of then.
    ASSERT_TRUE(waitUntil([&] { return probes.isAsked("z.wav"); }));
    probes.answer("z.wav");
    ASSERT_TRUE(waitUntil([&] { return vm->mediaList().count() == 1; }));
    // The next file's probe is held; those made ahead of it end meanwhile.
    ASSERT_TRUE(waitUntil([&] { return probes.asked().size() >= 3; }));
    for (const QString& name : probes.asked()) {
        if (name != "z.wav" && name != "a.wav")
            probes.answer(name);
    }
    // Gives the finished probes the chance to add their rows, so that the count would show one
    // that joined out of turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(vm->mediaList().count(), 1) << "their turn has not come";

    // The default changes while a.wav is still held. The files probed ahead of it have their media
    // info already but no row yet, so they must take the new format as well.
    vm->setDefOutputFormat(flacFormat());
    probes.answer("a.wav");
    // Some of these were answered above, and a second answer does nothing. The others may be asked
    // for only once there is room, hence the wait for each.
    for (const QString& name : names.mid(2)) {
        ASSERT_TRUE(waitUntil([&] { return probes.isAsked(name); }));
        probes.answer(name);
    }
    ASSERT_TRUE(waitUntil([&] { return VelkImporter::runningImportCount() == 0; }));

    ASSERT_EQ(fileNames(), names);
    const QList<ConvertingItem> rows = vm->mediaList().items();
    // Only the row that joined before the change has the old default.
    EXPECT_EQ(rows.first().outputFormat(), VelkMediaFormat());
    for (const ConvertingItem& row : rows.mid(1))
        EXPECT_EQ(row.outputFormat(), flacFormat()) << row.fileName().toStdString();
}

TEST_F(ConvertingViewModelTest, ASelectionConvertsInListOrderAndAStopKeepsTheRowsAbove)
{
    // With one conversion at a time, the order of the tool's requests is the order in which rows
    // are started.
    makeViewModel(1);
    setOutputFolder();
    QList<ConvertingItem> items;
    // Numbers are padded to two digits, from "track 01" to "track 24".
    for (int track = 1; track <= 24; ++track)
        items << addItem(QStringLiteral("track %1.wav").arg(track, 2, 10, QLatin1Char('0')));
    // Selected in another order than the list's.
    QList<ConvertingItem> picked = items;
    // Reversed, then turned by seven, the order of insertion is 17 down to 1 and then 24 down to
    // 18. A set keeps no order anyway, so the run has to take its order from the list.
    std::reverse(picked.begin(), picked.end());
    std::rotate(picked.begin(), picked.begin() + 7, picked.end());
    QSet<QUuid> selection;
    for (const ConvertingItem& item : picked)
        selection.insert(item.id());
    vm->mediaList().setSelection(selection);

    vm->runSelectionBatch();
    constexpr int converted = 9;
    for (int done = 0; done < converted; ++done) {
        // The next request comes only after the one before has succeeded, so request number done
        // must be for the row at that place.
        ASSERT_TRUE(waitUntil([&] { return tool->requestCount() == size_t(done + 1); }));
        EXPECT_EQ(tool->request(done).item.id(), items.at(done).id()) << "conversion " << done;
        tool->succeed(done);
        QCoreApplication::processEvents();
    }
    // Nine rows are complete and the other fifteen wait or convert. None is ready, so this call
    // stops the batch: finished rows stay complete, and the rest go back to ready, which makes the
    // next action convert again.
    vm->runSelectionBatch();
    ASSERT_EQ(vm->selectionBatchState(), SelectionBatchState::convert);
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(stateOf(items.at(i)), i < converted ? State::complete : State::ready) << "row " << i;
    }
}

} // namespace
