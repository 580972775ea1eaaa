// The conversion control and its runs, on a fake tool: slots, ticks and the
// ends of runs are scripted, nothing waits.
#include "converter/support/ConverterTestBench.h"

#include "core/VelkError.h"
#include "services/documents/VelkOutputFolder.h"
#include "uikit/VelkAlertVM.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

using State = VelkTaskState;

// Gives each test a new view model with its output folder set, since a start without a folder only
// shows an alert. A test that calls makeViewModel() again has to set the folder again too.
class ConversionRunTest : public ConverterTestBench
{
protected:
    void SetUp() override
    {
        makeViewModel();
        setOutputFolder();
    }

    // Requests are numbered in the order the tool got them, not by item: a run that tries again
    // under another name makes a new request.
    QString outputNameOf(size_t request) const { return QFileInfo(tool->request(request).output.toLocalFile()).fileName(); }
};

// A run counts as live from its start, slot or not, so three runs are live while the tool has only
// two requests.
TEST_F(ConversionRunTest, TwoSlotsConvertTwoItemsWhileTheThirdWaits)
{
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    const ConvertingItem c = addItem("c.wav");
    QSignalSpy liveRuns(vm.get(), &ConvertingViewModel::liveRunCountChanged);
    for (const ConvertingItem& item : {a, b, c})
        control(item)->start();

    EXPECT_EQ(stateOf(a), State::processing);
    EXPECT_EQ(stateOf(b), State::processing);
    EXPECT_EQ(stateOf(c), State::waiting);
    EXPECT_EQ(tool->requestCount(), 2u);
    EXPECT_EQ(vm->liveRunCount(), 3);
    EXPECT_TRUE(vm->hasActiveExports());

    // The timer's tries find no slot.
    clock.fire();
    clock.fire();
    EXPECT_EQ(stateOf(c), State::waiting);
    EXPECT_EQ(tool->requestCount(), 2u);

    // A slot given back goes to the waiting run at once.
    tool->succeed(1);
    EXPECT_EQ(stateOf(b), State::complete);
    EXPECT_EQ(stateOf(c), State::processing);
    ASSERT_EQ(tool->requestCount(), 3u);
    EXPECT_EQ(tool->request(2).item.id(), c.id());

    // The third item runs in the slot the second gave back, so two slots serve three runs. A
    // failed run returns its slot as a finished one does, and the pool ends with both free.
    tool->succeed(0);
    tool->fail(2, std::make_exception_ptr(VelkError::toolRunFailed(QStringLiteral("bad data"))));
    // Only granted slots are counted here: the two tries of the timer that found none leave no
    // trace in the number.
    EXPECT_EQ(pool->acquired, 3);
    EXPECT_EQ(pool->released, 3);
    EXPECT_EQ(pool->free, 2);
    EXPECT_EQ(vm->liveRunCount(), 0);
    EXPECT_FALSE(vm->hasActiveExports());
    EXPECT_EQ(liveRuns.size(), 6); // 1, 2, 3, 2, 1, 0
    EXPECT_EQ(liveRuns.last().at(0).toInt(), 0);
}

TEST_F(ConversionRunTest, TicksShowTheEstimateAndSuccessRecordsTheFile)
{
    const ConvertingItem item = addItem("Name.wav", 60);
    control(item)->start();
    std::vector<float> shown;
    for (int i = 0; i < 4; ++i) {
        // A tick's answer tells the tool whether to stop, so false means that the conversion goes
        // on.
        EXPECT_FALSE(tool->tick(0, 0.2 * i));
        shown.push_back(current(item).progress());
        EXPECT_EQ(stateOf(item), State::processing);
    }
    // The ticks carry 0, 0.2, 0.4 and 0.6. The first three show as twice their value, and the last
    // shows as 1 rather than 1.2, so the bar never passes its end.
    EXPECT_EQ(shown, (std::vector<float>{0, 0.4f, 0.8f, 1}));

    tool->succeed(0);
    // The list's entry is read again after the run, because the item held by the test is the one
    // from before the start.
    const ConvertingItem done = current(item);
    EXPECT_EQ(done.state(), State::complete);
    EXPECT_EQ(done.outputURL(), QUrl::fromLocalFile(outputPath("Name.mp3")));
    EXPECT_FALSE(done.errorMessage().has_value());
    EXPECT_FALSE(done.isFailed());
    EXPECT_EQ(converterLog(), QStringList{QStringLiteral("[Converter] Export finished: Name \u2192 Name.mp3")});
}

TEST_F(ConversionRunTest, ATakenNameGivesTheNextFreeOne)
{
    QFile existing(outputPath("Name.mp3"));
    // Opening for writing creates an empty file, which is enough to take the name. The number then
    // goes before the extension.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    const ConvertingItem item = addItem("Name.wav");
    control(item)->start();
    EXPECT_EQ(outputNameOf(0), QStringLiteral("Name 1.mp3"));
    tool->succeed(0);
    EXPECT_EQ(converterLog(), QStringList{QStringLiteral("[Converter] Export finished: Name \u2192 Name 1.mp3")});
}

TEST_F(ConversionRunTest, ItemsNamedAlikeAndRunTogetherGetDifferentFiles)
{
    // Two sources of one name in two folders, and a third waiting for a slot.
    const ConvertingItem a = addItem("take.wav");
    QDir(sourceFolder.path()).mkdir("other");
    const ConvertingItem b = addItem("other/take.wav");
    const ConvertingItem c = addItem("take.flac");
    for (const ConvertingItem& item : {a, b, c})
        control(item)->start();
    // The second item gets "take 1" while the first is still under way: a name held by a live run
    // is passed over just like a file on disk.
    EXPECT_EQ(outputNameOf(0), QStringLiteral("take.mp3"));
    EXPECT_EQ(outputNameOf(1), QStringLiteral("take 1.mp3"));

    // The first ends without having made its file (it failed): its name is
    // free again, but the second still holds "take 1".
    tool->fail(0, std::make_exception_ptr(VelkError::toolRunFailed(QStringLiteral("bad"))));
    ASSERT_EQ(tool->requestCount(), 3u);
    // The third item does not move up to the freed "take.mp3". Its name was fixed at its start,
    // when the other two held "take" and "take 1".
    EXPECT_EQ(outputNameOf(2), QStringLiteral("take 2.mp3"));

    // A file made by someone else since the name was fixed: the run takes
    // the next free name and goes on.
    tool->fail(1, std::make_exception_ptr(VelkError::outputFileExists(tool->request(1).output)));
    ASSERT_EQ(tool->requestCount(), 4u);
    EXPECT_EQ(tool->request(3).item.id(), b.id());
    // "take.mp3" is the first free name by now, since the failed first run has let go of it.
    EXPECT_EQ(outputNameOf(3), QStringLiteral("take.mp3"));
    EXPECT_EQ(stateOf(b), State::processing);
    tool->succeed(3);
    EXPECT_EQ(current(b).outputURL(), QUrl::fromLocalFile(outputPath("take.mp3")));
    // The second try stays within the same run and slot. Two slots have come back, one from the
    // first item's failure and one from this success, while the third item still converts in the
    // first one's slot.
    EXPECT_EQ(pool->released, 2);
}

TEST_F(ConversionRunTest, AStoppedItemStaysAsTheStopAndTheEditsAfterItLeftIt)
{
    const ConvertingItem item = addItem("Song.wav", 60);
    control(item)->start();
    tool->tick(0, 0);
    control(item)->stop();
    // The item is ready at once, although its run lives on until the tool's next tick. In between,
    // the user may edit the item, and the run must not touch it any more.
    EXPECT_EQ(stateOf(item), State::ready);
    EXPECT_EQ(current(item).progress(), 0.0f);
    ASSERT_TRUE(control(item)->rename("Renamed"));
    control(item)->applyFormat(VelkMediaFormat::firstChoicesFor(VelkFormatID::flac_f));

    // The next tick asks the tool to stop and writes nothing; nor does the
    // run's end.
    EXPECT_TRUE(tool->tick(0, 0.2));
    const ConvertingItem stopped = current(item);
    EXPECT_EQ(stopped.state(), State::ready);
    EXPECT_EQ(stopped.outFileName(), "Renamed");
    EXPECT_EQ(stopped.outputFormat().formatID, VelkFormatID::flac_f);
    EXPECT_EQ(stopped.progress(), 0.0f);
    EXPECT_FALSE(stopped.errorMessage().has_value());
    EXPECT_FALSE(stopped.isFailed()) << "a stop the user asked for shows as a failure";
    // The log still says "Song", untouched by the rename after the stop. The cancellation is
    // logged as a failed export even though the row shows none.
    EXPECT_EQ(converterLog(),
              QStringList{QStringLiteral("[Converter] Export failed: Song \u2014 Operation cancelled by user")});
    // The slot comes back when the run ends, not before.
    EXPECT_EQ(pool->released, 1);
    EXPECT_EQ(vm->liveRunCount(), 0);
}

// A stop reaches the tool under way there and then, whichever way it comes,
// rather than at the tool's next tick.
TEST_F(ConversionRunTest, AStopReachesTheToolUnderWayAtOnce)
{
    enum class Stop { item, all, viewModelGone };
    struct Case
    {
        const char* name;
        Stop stop;
        // Whether the other item's conversion is stopped too.
        bool stopsTheOther;
    };
    const Case cases[] = {
        {"the item's stop", Stop::item, false},
        {"stop all", Stop::all, true},
        {"the view model goes", Stop::viewModelGone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a view model and a tool of its own: request numbers start again at 0,
        // and the last case destroys its view model.
        makeViewModel();
        setOutputFolder();
        const ConvertingItem item = addItem("a.wav");
        const ConvertingItem other = addItem("b.wav");
        control(item)->start();
        control(other)->start();
        ASSERT_EQ(tool->requestCount(), 2u);
        // Only the first conversion gets a tick, so the cases cover one that has reported progress
        // and one that has not.
        tool->tick(0, 0);

        switch (c.stop) {
        case Stop::item: control(item)->stop(); break;
        case Stop::all: vm->stopAll(); break;
        case Stop::viewModelGone: vm.reset(); break;
        }
        // No tick comes between the stop and this check, so the flag can only have been set by the
        // stop itself.
        EXPECT_TRUE(tool->request(0).stopped);
        EXPECT_EQ(tool->request(1).stopped, c.stopsTheOther);
    }
}

TEST_F(ConversionRunTest, StoppingAWaitingItemNeverStartsTheTool)
{
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    const ConvertingItem c = addItem("c.wav");
    for (const ConvertingItem& item : {a, b, c})
        control(item)->start();
    ASSERT_EQ(stateOf(c), State::waiting);
    // Made after the three starts, so it sees only the change from 3 live runs to 2.
    QSignalSpy liveRuns(vm.get(), &ConvertingViewModel::liveRunCountChanged);

    control(c)->stop();
    EXPECT_EQ(stateOf(c), State::ready);
    EXPECT_EQ(vm->liveRunCount(), 2) << "the waiting run ends at once";
    EXPECT_EQ(liveRuns.size(), 1);

    // Offers the stopped item both ways to a slot, the one given back here and the timer's try
    // below. It must take neither.
    tool->succeed(0);
    clock.fire();
    EXPECT_EQ(tool->requestCount(), 2u);
    EXPECT_EQ(stateOf(c), State::ready);
    EXPECT_FALSE(current(c).errorMessage().has_value());
    // The second item still converts in the other slot.
    EXPECT_EQ(pool->free, 1);
    // A run stopped while it waited never reached the tool and leaves no line in the log.
    EXPECT_EQ(converterLog().size(), 1) << "only the finished run is logged";
}

TEST_F(ConversionRunTest, RemovingAStoppedItemWhileItsRunEndsLeavesTheListAlone)
{
    const ConvertingItem item = addItem("Gone.wav");
    const ConvertingItem other = addItem("Kept.wav");
    control(item)->start();
    control(item)->stop();
    // The stop has made the item ready, so the removal is accepted although its run has yet to
    // end.
    control(item)->remove();
    EXPECT_FALSE(vm->mediaList().exists(item.id()));

    // The run ends here with no entry left to write to. It must neither bring the item back nor
    // touch the one that remains, but still has to log its end and return its slot.
    EXPECT_TRUE(tool->tick(0, 0));
    EXPECT_EQ(vm->mediaList().count(), 1);
    EXPECT_EQ(current(other).state(), State::ready);
    EXPECT_EQ(converterLog(),
              QStringList{QStringLiteral("[Converter] Export failed: Gone \u2014 Operation cancelled by user")});
    EXPECT_EQ(pool->released, 1);
}

TEST_F(ConversionRunTest, ARestartWaitsUntilTheStoppedRunHasEnded)
{
    const ConvertingItem item = addItem("Song.wav", 60);
    control(item)->start();
    tool->tick(0, 0);
    control(item)->stop();
    control(item)->start(); // ready again, so it is accepted
    EXPECT_EQ(stateOf(item), State::waiting);
    // Two runs of one item are live for now: the old one on its way out and the new one waiting
    // for it.
    EXPECT_EQ(vm->liveRunCount(), 2);

    // A free slot does not let the new run past the old one.
    clock.fire();
    EXPECT_EQ(tool->requestCount(), 1u);
    // The old run holds one of the two slots and the new one holds none, so it keeps no slot from
    // other items while it waits.
    EXPECT_EQ(pool->free, 1);

    // The old run still stops, and writes nothing over the new one.
    EXPECT_TRUE(tool->tick(0, 0.2));
    // The tick that ends the old run also starts the new one, so one conversion is running again
    // as soon as the call returns.
    EXPECT_EQ(tool->runningCount(), 1);
    ASSERT_EQ(tool->requestCount(), 2u) << "the new run starts once the old one has ended";
    EXPECT_EQ(stateOf(item), State::processing);
    // The old run ended as cancelled, and that must not show up as an error of the new run.
    EXPECT_FALSE(current(item).errorMessage().has_value());

    tool->tickTimes(1, 3);
    EXPECT_FLOAT_EQ(current(item).progress(), 0.8f);
    tool->succeed(1);
    EXPECT_EQ(stateOf(item), State::complete);
    // The name was fixed while the old run still held "Song.mp3".
    EXPECT_EQ(current(item).outputURL(), QUrl::fromLocalFile(outputPath("Song 1.mp3")));
    EXPECT_EQ(converterLog(),
              (QStringList{QStringLiteral("[Converter] Export failed: Song \u2014 Operation cancelled by user"),
                           QStringLiteral("[Converter] Export finished: Song \u2192 Song 1.mp3")}));
    // Just two slots were taken over the whole test, so the new run did not take one early and
    // hand it back.
    EXPECT_EQ(pool->acquired, 2);
    EXPECT_EQ(pool->released, 2);
}

TEST_F(ConversionRunTest, AFailedToolRunIsShownInItsRowAndTheOthersGoOn)
{
    const ConvertingItem bad = addItem("Bad.wav");
    const ConvertingItem good = addItem("Good.wav");
    control(bad)->start();
    control(good)->start();
    tool->fail(0, std::make_exception_ptr(VelkError::toolRunFailed(QStringLiteral("No space left on device"))));
    // The expected text comes from an equal error, so the test follows the wording of the
    // description. A text this short appears whole in the row.
    const QString message = VelkError::toolRunFailed(QStringLiteral("No space left on device")).errorDescription();
    EXPECT_EQ(current(bad).errorMessage(), message);
    EXPECT_TRUE(current(bad).isFailed());
    EXPECT_EQ(stateOf(good), State::processing);
    EXPECT_EQ(converterLog(), QStringList{QStringLiteral("[Converter] Export failed: Bad \u2014 ") + message});
    tool->succeed(1);
    EXPECT_EQ(stateOf(good), State::complete);
}

// ffmpeg's output before its reason can run to many lines (a file's tags,
// its streams): the row leads with the reason, without ffmpeg's addresses,
// and the log keeps all of it.
TEST_F(ConversionRunTest, ALongFailureShowsItsLastLinesInTheRowAndAllInTheLog)
{
    const ConvertingItem bad = addItem("Tagged.wav");
    control(bad)->start();
    // The text has 33 lines: the input line, 30 tag lines from "comment0" to "comment29", and the
    // two that give the reason.
    QStringList printed{"ffmpeg: Input #0, wav, from 'file:/music/Tagged.wav':"};
    for (int i = 0; i < 30; ++i)
        printed << QStringLiteral("    comment%1 : a long tag").arg(i);
    printed << "[libopus @ 0x1] The bit rate 384000 bps is unsupported." << "Conversion failed!";
    const VelkError error = VelkError::toolRunFailed(printed.join('\n'));
    tool->fail(0, std::make_exception_ptr(error));

    const QString row = *current(bad).errorMessage();
    EXPECT_TRUE(row.startsWith("Tool execution failed: ffmpeg: Input #0, wav")) << row.toStdString();
    // The address after "libopus" is cut from the row, which becomes "[libopus]". The log line
    // checked below still has it.
    EXPECT_TRUE(row.endsWith("[libopus] The bit rate 384000 bps is unsupported.\nConversion failed!"))
        << row.toStdString();
    // The fourth tag line stands for the middle part, which the row leaves out.
    EXPECT_FALSE(row.contains("comment3 ")) << row.toStdString();
    EXPECT_EQ(converterLog(), QStringList{QStringLiteral("[Converter] Export failed: Tagged \u2014 ") + error.errorDescription()});
}

TEST_F(ConversionRunTest, ATimerRetryTakesASlotFreedElsewhere)
{
    // With no slot in the pool, the item can only wait. The new view model needs its output folder
    // set as well.
    makeViewModel(0);
    setOutputFolder();
    const ConvertingItem item = addItem("a.wav");
    control(item)->start();
    EXPECT_EQ(stateOf(item), State::waiting);
    EXPECT_EQ(clock.pendingCount(), 1u);
    // Firing uses up the pending retry. The try finds no slot and schedules the next, so the count
    // is 1 again and not 2.
    clock.fire();
    EXPECT_EQ(clock.pendingCount(), 1u) << "one retry at a time";
    // The slot appears in the pool without any run of this view model giving it back, so nothing
    // but the timer can find it. Once it is taken, no retry is left pending.
    pool->free = 1;
    clock.fire();
    EXPECT_EQ(stateOf(item), State::processing);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(ConversionRunTest, OnlyTheRightStatesStartStopOrLeave)
{
    const ConvertingItem item = addItem("a.wav");
    // Sets the state directly, with no run behind it, and then tries one operation: 0 starts, 1
    // stops, 2 removes. Refused operations leave the item in the list, so one item serves for all
    // the loops.
    const auto drive = [&](State state, int operation) {
        setState(item, state);
        const std::shared_ptr<ConvertItemVM> c = control(item);
        if (operation == 0)
            c->start();
        else if (operation == 1)
            c->stop();
        else
            c->remove();
    };
    // Only a ready item can be started. A complete one must first become ready again, as a rename
    // makes it.
    for (State state : {State::waiting, State::processing, State::complete}) {
        drive(state, 0);
        EXPECT_EQ(stateOf(item), state) << "start on " << state.rawValue().toStdString();
    }
    for (State state : {State::ready, State::complete}) {
        drive(state, 1);
        EXPECT_EQ(stateOf(item), state) << "stop on " << state.rawValue().toStdString();
    }
    // An item that is waiting or processing has to be stopped before it can be removed.
    for (State state : {State::waiting, State::processing}) {
        drive(state, 2);
        EXPECT_TRUE(vm->mediaList().exists(item.id())) << "remove on " << state.rawValue().toStdString();
    }
    // None of the forced states led to a request to the tool.
    EXPECT_EQ(tool->requestCount(), 0u);
}

TEST_F(ConversionRunTest, NoOutputFolderShowsTheAlertAndStartsNothing)
{
    halyard::test::settingsStore().clear(); // forget the folder set up
    // A new view model is needed because the old one already has its folder. This one reads the
    // emptied settings and finds none.
    makeViewModel();
    ASSERT_FALSE(vm->outDir().url().has_value());
    const ConvertingItem item = addItem("a.wav");
    control(item)->start();
    EXPECT_TRUE(vm->alertVM()->isPresented());
    EXPECT_EQ(vm->alertVM()->title(), QStringLiteral("No Output Folder"));
    EXPECT_EQ(vm->alertVM()->message(), QStringLiteral("Please set an output folder before converting."));
    // The item stays ready, so the user can choose a folder and start it again.
    EXPECT_EQ(stateOf(item), State::ready);
    EXPECT_EQ(vm->liveRunCount(), 0);
    EXPECT_TRUE(converterLog().isEmpty());
}

TEST_F(ConversionRunTest, NamesAndFormatsChangeOnlyWhileNoRunWouldWriteThemOver)
{
    const ConvertingItem item = addItem("a.wav");
    const std::shared_ptr<ConvertItemVM> c = control(item);
    VelkMediaFormat flac;
    flac.formatID = VelkFormatID::flac_f;
    flac.codecID = VelkCodecID::flac;

    c->start();
    EXPECT_FALSE(c->isEditable());
    EXPECT_FALSE(c->rename(QStringLiteral("New")));
    c->applyFormat(flac);
    // The change for the whole list passes over an item under way, just as the change for the
    // single item does.
    vm->applyFormatToAll(flac);
    EXPECT_EQ(current(item).outFileName(), QStringLiteral("a"));
    EXPECT_EQ(current(item).outputFormat(), VelkMediaFormat());
    EXPECT_EQ(stateOf(item), State::processing);

    tool->succeed(0);
    EXPECT_TRUE(c->isEditable());
    EXPECT_TRUE(c->rename(QStringLiteral("New")));
    EXPECT_EQ(current(item).outFileName(), QStringLiteral("New"));
    // The rename also drops the link to the finished file. Without the step back to ready the item
    // could not be converted again, since a start on a complete item is refused.
    EXPECT_EQ(stateOf(item), State::ready) << "a renamed item can be converted again";
    EXPECT_FALSE(current(item).outputURL().has_value());
    c->applyFormat(flac);
    EXPECT_EQ(current(item).outputFormat(), flac);
}

TEST_F(ConversionRunTest, UnsafeOutputNamesAreRefused)
{
    const ConvertingItem item = addItem("a.wav");
    struct Case { QString name; bool accepted; };
    // Refused are the empty name, names with a slash or a zero character, and exactly "." and
    // "..", which stand for folders. Three dots are an ordinary name.
    const Case cases[] = {
        {"", false},
        {"a/b", false},
        {"../up", false},
        {QStringLiteral("nul") + QChar(0) + "byte", false},
        {".", false},
        {"..", false},
        {"   ", true}, // spaces are a name
        {"...", true},
        {"Track 1 \u2014 live", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertItemVM::isAcceptableOutputName(c.name), c.accepted) << c.name.toStdString();
        // The rename has to agree with the check above in each case, so that a refused name cannot
        // get in through the control.
        EXPECT_EQ(control(item)->rename(c.name), c.accepted) << c.name.toStdString();
    }
}

TEST_F(ConversionRunTest, StopAllStopsEveryRunAndTellsWhenTheLastHasEnded)
{
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    const ConvertingItem c = addItem("c.wav");
    for (const ConvertingItem& item : {a, b, c})
        control(item)->start();
    QSignalSpy ended(vm.get(), &ConvertingViewModel::allRunsEnded);

    vm->stopAll();
    // Already false, though two runs are still live: the items are no longer waiting or
    // processing, but their conversions have not ended.
    EXPECT_FALSE(vm->hasActiveExports());
    // The waiting third run ends within stopAll() itself, which takes the count from 3 to 2.
    EXPECT_EQ(vm->liveRunCount(), 2) << "the converting runs end at their next tick";
    EXPECT_EQ(ended.size(), 0);
    EXPECT_TRUE(tool->tick(0, 0.2));
    EXPECT_TRUE(tool->tick(1, 0.2));
    EXPECT_EQ(vm->liveRunCount(), 0);
    // The signal comes once, after the last run, and not for each run that ends.
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(tool->requestCount(), 2u);

    vm->stopAll(); // nothing runs: said at once
    EXPECT_EQ(ended.size(), 2);
}

TEST_F(ConversionRunTest, AViewModelGoneWhileRunsAreUnderWayGivesTheirSlotsBack)
{
    const ConvertingItem a = addItem("a.wav");
    control(a)->start();
    // Held past the end of the view model, to show that a control does not keep it alive.
    const std::shared_ptr<ConvertItemVM> kept = control(a);
    vm.reset();
    // The slot comes back when the view model is destroyed, before the tool ticks again.
    EXPECT_EQ(pool->released, 1);
    EXPECT_FALSE(tool->tick(0, 0.2)) << "the tool's owner is gone";
    // The control's pointer is null by now, and the start below has to cope with that.
    EXPECT_EQ(kept->viewModel(), nullptr);
    kept->start(); // does nothing
}

TEST_F(ConversionRunTest, TheCacheKeepsOneControlPerItemAndRunsKeepTheirs)
{
    const ConvertingItem a = addItem("a.wav");
    const ConvertingItem b = addItem("b.wav");
    EXPECT_EQ(control(a), control(a));
    EXPECT_NE(control(a), control(b));

    // A weak pointer watches the control without holding it. The calls to control() below hold it
    // only for their own statement.
    const std::weak_ptr<ConvertItemVM> controlOfA = control(a);
    control(a)->start();
    control(a)->stop();
    control(a)->remove();
    control(b); // prunes the cache
    EXPECT_FALSE(controlOfA.expired()) << "its run still holds it";
    // This tick ends the run, the last holder of the control. Deferred deletions are then sent by
    // hand, as no event loop is running here to do it.
    tool->tick(0, 0.2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(controlOfA.expired());
}

} // namespace
