/*
 * Tests a view model that copies state and time from its player on a refresh timer. Most tests put
 * a fake audio engine underneath and move playback on with advanceSeconds(), then wait in the
 * event loop until a tick has copied the new values. They check not only the values but also that
 * the timer stops whenever nothing plays, by counting signals and active timers. The last test
 * plays a generated file on the machine's audio output and is skipped where ffmpeg or an output is
 * lacking.
 */
#include "uikit/VelkAudioPlayerVM.h"

#include "services/media/VelkMediaInfo.h"
#include "support/FakeAudioEngine.h"
#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

namespace {

using halyard::test::waitUntil;
using State = VelkAudioPlayer::State;

// Known to the engine only because makeViewModel() registers it; a path that was not added serves
// as the file that cannot be opened.
const QString clipPath = QStringLiteral("/sounds/clip.wav");
// Half a second of stereo at 48 kHz.
const AudioFileInfo clip{48000, 24000, 2};

// Lets the refresh timer run for a few of its ticks.
void keepRunning(int ticks)
{
    // The condition never comes true, so the wait lasts for its whole timeout; the false it
    // returns is expected and ignored.
    waitUntil([] { return false; }, ticks * VelkAudioPlayerVM::refreshIntervalMs);
}

// Gives each test a fresh view model on a fake engine. The view model owns the engine, while the
// fixture keeps a plain pointer to steer it.
class VelkAudioPlayerVMTest : public ::testing::Test
{
protected:
    void SetUp() override { makeViewModel(); }

    // May be called again within a test: the assignment to vm_ destroys the earlier view model,
    // and engine_ already points to the new engine by then.
    void makeViewModel()
    {
        auto engine = std::make_unique<FakeAudioEngine>();
        // The pointer has to be taken before the engine is moved away below.
        engine_ = engine.get();
        engine_->addFile(clipPath, clip);
        vm_ = std::make_unique<VelkAudioPlayerVM>(std::move(engine));
    }

    // The refresh timers that run, counted among the view model's children.
    int runningTimers() const
    {
        // Direct children only, so that timers deeper in the object tree, such as any the player
        // might own, are not counted as refresh timers.
        const QList<QTimer*> timers = vm_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
        return int(std::count_if(timers.cbegin(), timers.cend(), [](const QTimer* t) { return t->isActive(); }));
    }

    // Not owned: valid only as long as vm_ holds the view model it was made for.
    FakeAudioEngine* engine_ = nullptr;
    std::unique_ptr<VelkAudioPlayerVM> vm_;
};

TEST_F(VelkAudioPlayerVMTest, FollowsPlaybackToItsEndAndThenStopsRefreshing)
{
    EXPECT_EQ(vm_->state(), State::ready);
    EXPECT_EQ(vm_->currentTime(), 0.0);
    QSignalSpy times(vm_.get(), &VelkAudioPlayerVM::currentTimeChanged);

    vm_->play(QUrl::fromLocalFile(clipPath));
    EXPECT_EQ(vm_->state(), State::playing);
    EXPECT_TRUE(vm_->isRefreshing());

    engine_->advanceSeconds(0.25);
    // The time changes only with a tick, hence the wait. The exact comparison works because 0.25 s
    // is 12000 of the clip's frames and has an exact binary value.
    ASSERT_TRUE(waitUntil([&] { return vm_->currentTime() == 0.25; }));
    EXPECT_EQ(vm_->formattedCurrentTime(), VelkMediaInfo::formatDuration(0.25));

    engine_->advanceSeconds(0.5); // past the end
    ASSERT_TRUE(waitUntil([&] { return vm_->state() == State::finished; }));
    // The engine was moved on by 0.75 s in all, but the clip has 24000 frames at 48 kHz, so the
    // time ends at 0.5.
    EXPECT_EQ(vm_->currentTime(), 0.5);
    EXPECT_FALSE(vm_->isRefreshing());
    // Counted after the end was seen, so any further signal must come from a refresh that is still
    // running.
    const qsizetype announced = times.size();
    keepRunning(3);
    EXPECT_EQ(times.size(), announced) << "the time still changes after the end";
    EXPECT_EQ(runningTimers(), 0);
}

TEST_F(VelkAudioPlayerVMTest, PauseFreezesTheTimeAndResumeRefreshesAgain)
{
    vm_->play(QUrl::fromLocalFile(clipPath));
    engine_->advanceSeconds(0.1);
    vm_->pause();
    EXPECT_EQ(vm_->state(), State::paused);
    // Checked without a wait: pause() stops the refresh, so no later tick would bring the time up
    // to date.
    EXPECT_EQ(vm_->currentTime(), 0.1) << "copied from the player at once";
    EXPECT_FALSE(vm_->isRefreshing());

    vm_->resume();
    EXPECT_EQ(vm_->state(), State::playing);
    EXPECT_TRUE(vm_->isRefreshing());
    engine_->advanceSeconds(0.2);
    // 0.1 and 0.2 make about 0.3, still inside the clip of 0.5 s. A threshold is used because the
    // sum need not be exactly 0.3 in floating point.
    ASSERT_TRUE(waitUntil([&] { return vm_->currentTime() > 0.29; }));

    vm_->stop();
    // Stopping ends in finished, the same state as reaching the end, not in ready.
    EXPECT_EQ(vm_->state(), State::finished);
    EXPECT_FALSE(vm_->isRefreshing());
}

TEST_F(VelkAudioPlayerVMTest, PlayingTwiceLeavesOneTimerRunning)
{
    vm_->play(QUrl::fromLocalFile(clipPath));
    // The second play has to replace the first one's timer; a timer left over would show up as a
    // count of 2.
    vm_->play(QUrl::fromLocalFile(clipPath));
    EXPECT_EQ(runningTimers(), 1);
    vm_->resume(); // while playing: the player ignores it, the refresh restarts
    EXPECT_EQ(runningTimers(), 1);
    vm_->stop();
    EXPECT_EQ(runningTimers(), 0);
}

// A play that does not start leaves nothing to follow: no timer announcing
// the same state and time 20 times a second.
TEST_F(VelkAudioPlayerVMTest, APlayThatDoesNotStartLeavesNoRefreshRunning)
{
    const struct
    {
        const char* what;
        QString path;
        QString startError;
    } cases[] = {
        {"a file that cannot be opened", QStringLiteral("/sounds/missing.wav"), {}},
        {"an output that cannot be started", clipPath, QStringLiteral("No audio output here.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh view model for each case, so that the state and error of one cannot carry over
        // into the next.
        makeViewModel();
        // Set through the plain pointer, as the view model already owns the engine, and before
        // play() so that the start meets it.
        engine_->startError = c.startError;
        QSignalSpy states(vm_.get(), &VelkAudioPlayerVM::stateChanged);
        QSignalSpy times(vm_.get(), &VelkAudioPlayerVM::currentTimeChanged);
        vm_->play(QUrl::fromLocalFile(c.path));
        EXPECT_NE(vm_->state(), State::playing);
        EXPECT_FALSE(vm_->isRefreshing());
        // Counted after play(), which may announce changes of its own; only what the following
        // ticks add would be wrong.
        const qsizetype statesAnnounced = states.size();
        const qsizetype timesAnnounced = times.size();
        keepRunning(4);
        EXPECT_EQ(states.size(), statesAnnounced) << "the state is still announced";
        EXPECT_EQ(times.size(), timesAnnounced) << "the time is still announced";
        EXPECT_EQ(runningTimers(), 0);
    }
}

TEST_F(VelkAudioPlayerVMTest, AnnouncesEveryAssignment)
{
    QSignalSpy states(vm_.get(), &VelkAudioPlayerVM::stateChanged);
    QSignalSpy times(vm_.get(), &VelkAudioPlayerVM::currentTimeChanged);
    // Both values are the ones a new view model already has, so the signals come from the
    // assignment itself and not from a change.
    vm_->setState(State::ready);
    vm_->setCurrentTime(0.0);
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(times.size(), 1);
}

TEST_F(VelkAudioPlayerVMTest, AViewModelDestroyedWhilePlayingLeavesNothingBehind)
{
    vm_->play(QUrl::fromLocalFile(clipPath));
    ASSERT_TRUE(vm_->isRefreshing());
    // A QPointer turns null when its object is destroyed, which lets the test ask about both
    // objects after their owner has gone.
    const QPointer<QTimer> refresh = vm_->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    const QPointer<VelkAudioPlayer> player = &vm_->player();
    ASSERT_FALSE(refresh.isNull());
    vm_.reset();
    EXPECT_TRUE(refresh.isNull()) << "the refresh timer outlives its view model";
    EXPECT_TRUE(player.isNull()) << "the player outlives its view model";
    // Lets the event loop run on, so that a callback still aimed at the destroyed view model would
    // have the chance to fire within the test.
    keepRunning(2);
}

// One real playback through the audio engine on the machine's output.
TEST(VelkAudioPlayerVMOnDevice, PlaysARealFileToItsEnd)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH to make the test file";
    if (QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "No audio output device here (the test command starts a private sound server when "
                        "PulseAudio is installed)";
    // A sine tone of 0.6 s in two channels. The folder is declared before the view model and so is
    // destroyed after it.
    halyard::test::MediaFixtureFolder files(
        {{"tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.6", "-ac", "2"}}});

    VelkAudioPlayerVM vm;
    vm.play(QUrl::fromLocalFile(files.path("tone.wav")));
    ASSERT_EQ(vm.state(), State::playing);
    // Starts far below the -60 expected at the end, so the check fails if no level ever rises.
    float loudest = -160.0f;
    // The condition also does the measuring: each time it is evaluated it reads one level per
    // channel and keeps the loudest, because after the end there may be nothing left to measure.
    ASSERT_TRUE(waitUntil([&] {
        const QHash<QString, float> levels = vm.player().currentLevels();
        EXPECT_EQ(levels.size(), 2);
        for (const float level : levels)
            loudest = std::max(loudest, level);
        return vm.state() == State::finished;
    }));
    EXPECT_GT(loudest, -60.0f) << "the tone never reached the output";
    EXPECT_NEAR(vm.currentTime(), 0.6, 0.001);
    EXPECT_FALSE(vm.isRefreshing());
}

} // namespace
