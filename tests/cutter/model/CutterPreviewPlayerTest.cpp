// The preview player's rules on an engine that plays nothing: frames,
// fades, the end of a range, seeking, pausing and looping. The test moves the
// engine's clock and calls the player's tick itself.
#include "cutter/model/CutterPreviewPlayer.h"

#include "cutter/model/CutterSegment.h"
#include "support/FakeAudioEngine.h"
#include "support/NonFinite.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

using halyard::test::inf;
using halyard::test::nan;
using halyard::test::systemLog;
using halyard::test::waitUntil;

// None of these paths has to exist on disk. The fake engine knows just the files that makePlayer
// adds, and "missing" is not among them, so opening it fails.
const QUrl fileA = QUrl::fromLocalFile("/music/a.wav");
const QUrl fileB = QUrl::fromLocalFile("/music/b.wav");
const QUrl missing = QUrl::fromLocalFile("/music/gone.wav");
constexpr double rateA = 44100;
constexpr qint64 lengthA = 60 * 44100; // one minute

// Looks for the exact text among all entries held, whatever their order or number.
bool logged(const QString& message)
{
    for (const RecordingSystemLog::Entry& entry : systemLog().entries()) {
        if (entry.message == message)
            return true;
    }
    return false;
}

// Each test drives a player whose engine is a fake that records its calls as text. The test starts
// a range, moves the engine's clock and ticks by hand, then checks the recorded calls, the
// engine's volume and the player's published state.
class CutterPreviewPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { makePlayer(); }

    // Files and start error have to be in place before the player is built, because its
    // constructor already starts the engine. The plain pointer is taken before the engine moves
    // into the player. A second call replaces the player, and the pointer then follows the new
    // engine.
    void makePlayer(const QString& startError = {})
    {
        auto engine = std::make_unique<FakeAudioEngine>();
        engine->addFile(fileA.toLocalFile(), {rateA, lengthA, 2});
        engine->addFile(fileB.toLocalFile(), {48000, 30 * 48000, 1});
        engine->startError = startError;
        engine_ = engine.get();
        player_ = std::make_unique<CutterPreviewPlayer>(std::move(engine));
    }

    void playSegment(double start, double end, double volume = 1, bool fadeIn = false, double fadeInLength = 0,
                     bool fadeOut = false, double fadeOutLength = 0, const QUrl& url = fileA)
    {
        player_->play(start, end, volume, fadeIn, fadeInLength, fadeOut, fadeOutLength, url);
    }

    // Lets the clock run on by this many seconds of file A, then ticks.
    void playOn(double seconds)
    {
        // Rounds to the nearest frame, since a product that falls just below a whole number would
        // lose one if cut off. It counts at file A's rate, so a test playing file B has to advance
        // the engine itself.
        engine_->advance(qint64(std::llround(seconds * rateA)));
        player_->tick();
    }

    // Clears the record first, so the answer holds just the calls the action caused, without the
    // "start" from the setup.
    QStringList callsOf(const std::function<void()>& action)
    {
        engine_->calls.clear();
        action();
        return engine_->calls;
    }

    // Borrowed: the player owns the engine, so this is valid only as long as player_ holds the
    // same one.
    FakeAudioEngine* engine_ = nullptr;
    std::unique_ptr<CutterPreviewPlayer> player_;
};

TEST_F(CutterPreviewPlayerTest, StartsItsEngineOrLogsWhyNot)
{
    EXPECT_EQ(engine_->calls, QStringList{"start"});
    EXPECT_TRUE(engine_->isRunning());

    makePlayer(QStringLiteral("No audio output here."));
    EXPECT_TRUE(logged("[CutterPreviewPlayer] Engine start failed: No audio output here."));
    // The player works all the same.
    playSegment(1, 2);
    EXPECT_TRUE(player_->isPlaying());
    // The recorded call names the first frame and the number of frames: one second in and one
    // second long gives 44100 for both.
    EXPECT_TRUE(engine_->calls.contains("schedule 44100 44100"));
}

// The engine tells once per stretch of trouble; the player logs what it is told.
TEST_F(CutterPreviewPlayerTest, AnOutputThatCannotBeReachedIsLoggedAndPlaybackGoesOn)
{
    systemLog().clear();
    playSegment(1, 2);
    engine_->reportProblem(QStringLiteral("The sound server cannot be reached: Connection refused"));
    EXPECT_TRUE(logged("[CutterPreviewPlayer] Audio output failed, playing in silence: The sound server cannot be "
                       "reached: Connection refused"));
    EXPECT_TRUE(player_->isPlaying());
    playOn(1.0);
    EXPECT_FALSE(player_->isPlaying()) << "the range still ends on the engine's clock";
}

// One range in seconds and what must become of it: the schedule call with start frame and frame
// count, and whether the first tick already ends the play.
struct Frames
{
    const char* name;
    double start;
    double end;
    const char* scheduled; // nullptr: nothing is scheduled
    bool endsAtFirstTick;
};

class PlayerFramesTest : public CutterPreviewPlayerTest, public ::testing::WithParamInterface<Frames>
{
};

TEST_P(PlayerFramesTest, SchedulesTheRangeCutToTheFile)
{
    const Frames& c = GetParam();
    const QStringList calls = callsOf([&] { playSegment(c.start, c.end, 0.5); });
    QStringList expected{"open /music/a.wav", "stop"};
    if (c.scheduled)
        expected << QString::fromLatin1(c.scheduled);
    // The order matters: the old sound stops before the new range is scheduled, and the volume is
    // set before playing begins. These calls come even if nothing is scheduled.
    expected << "volume 0.5" << "play";
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_TRUE(player_->isTicking());
    EXPECT_EQ(player_->playbackMode(), CutterPreviewPlayer::PlaybackMode::segment);

    // The clock has not moved, so this tick ends just the ranges that have nothing to play.
    // Starting at or past the end of the file is different: nothing is scheduled, but the range
    // has a length and the player goes on until its clock has covered it.
    player_->tick();
    EXPECT_EQ(player_->isPlaying(), !c.endsAtFirstTick);
    EXPECT_EQ(player_->isTicking(), !c.endsAtFirstTick);
}

// The file has 2646000 frames. From 59.5 s, frame 2623950, only 22050 are left, so the range to 70
// s is cut to those. A range of 0.00001 s is 0.441 of a frame and counts as none. 100000 s are
// 4.41e9 frames, above 2^32, and 3e14 s are about 1.3e19 frames, more than a signed 64-bit
// position can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerFramesTest,
    ::testing::Values(Frames{"InsideTheFile", 10, 20, "schedule 441000 441000", false},
                      Frames{"PastTheEndIsCut", 59.5, 70, "schedule 2623950 22050", false},
                      Frames{"StartingAtTheEnd", 60, 61, nullptr, false},
                      Frames{"StartingPastTheEnd", 75, 80, nullptr, false},
                      Frames{"LessThanAFrame", 1, 1.00001, nullptr, true},
                      Frames{"EmptyRange", 3, 3, nullptr, true},
                      Frames{"EndBeforeStart", 5, 4, nullptr, true},
                      Frames{"NegativeStart", -1, 2, nullptr, true},
                      Frames{"StartNotANumber", nan, 2, nullptr, true},
                      Frames{"EndNotANumber", 1, nan, nullptr, true},
                      Frames{"InfiniteEnd", 1, inf, nullptr, true},
                      Frames{"TwoToTheThirtyTwoFramesOrMore", 0, 100000, nullptr, true},
                      Frames{"FarPastWhatAFramePositionHolds", 3e14, 3e14 + 1, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterPreviewPlayerTest, PlayingTheWholeFileEndsAtItsEndBackAtTheStart)
{
    // The second round starts at 12.5 s, which tells a return to the starting point apart from a
    // return to zero. Both rounds use one player, so the second also shows that a finished play
    // can be followed by another.
    for (const double from : {0.0, 12.5}) {
        player_->playFull(fileA, from);
        EXPECT_EQ(player_->playbackMode(), CutterPreviewPlayer::PlaybackMode::full);
        EXPECT_EQ(engine_->scheduledRange(), std::make_pair(qint64(from * rateA), lengthA - qint64(from * rateA)));
        EXPECT_EQ(engine_->volume(), 1.0f);
        playOn(60 - from - 0.5);
        EXPECT_TRUE(player_->isPlaying());
        EXPECT_NEAR(player_->currentTime(), 59.5, 1e-9);
        // Runs the clock to 60.1 s, past the end of the file, as a late tick would.
        playOn(0.6);
        EXPECT_FALSE(player_->isPlaying());
        EXPECT_EQ(player_->currentTime(), from);
    }
}

TEST_F(CutterPreviewPlayerTest, ARangeEndsWithinTheTolerance)
{
    playSegment(10, 20);
    // At 19.95 s there are 0.05 s left, more than the tolerance, so the range must still be
    // playing.
    playOn(9.95);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_NEAR(player_->currentTime(), 19.95, 1e-9);
    playOn(0.045); // 19.995: within 0.01 s of the end
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_FALSE(player_->isTicking());
    EXPECT_EQ(player_->currentTime(), 10.0);
    EXPECT_FALSE(engine_->isPlaying());
}

struct FadeStep
{
    double at; // seconds after the range's start
    float volume;
};

// One fade setting with the volumes expected from it. Steps are given as times from the start of
// the range and have to be in ascending order, because the test only moves the clock forward.
struct Fades
{
    const char* name;
    double start;
    double end;
    double volume;
    bool fadeIn;
    double fadeInLength;
    bool fadeOut;
    double fadeOutLength;
    float firstVolume; // set before play
    std::vector<FadeStep> steps;
};

class PlayerFadesTest : public CutterPreviewPlayerTest, public ::testing::WithParamInterface<Fades>
{
};

TEST_P(PlayerFadesTest, RampsAtEachTick)
{
    const Fades& c = GetParam();
    const QStringList calls =
        callsOf([&] { playSegment(c.start, c.end, c.volume, c.fadeIn, c.fadeInLength, c.fadeOut, c.fadeOutLength); });
    // The first volume is in place before anything is heard.
    const qsizetype play = calls.indexOf("play");
    // Stops the test if "play" is missing or comes first, as the next check reads the call before
    // it.
    ASSERT_GT(play, 0);
    // QString::number gives six significant digits, so a float such as 0.6f appears as 0.6 and not
    // with its rounding error.
    EXPECT_EQ(calls[play - 1], QStringLiteral("volume ") + QString::number(c.firstVolume))
        << calls.join(", ").toStdString();

    double at = 0;
    for (const FadeStep& step : c.steps) {
        // Steps count from the start of the range but playOn takes a distance, so a step at 5
        // after one at 1 advances by 4.
        playOn(step.at - at);
        at = step.at;
        EXPECT_NEAR(engine_->volume(), step.volume, 1e-5) << c.name << " at " << step.at;
    }
}

// With volume 0.8 and fades of 2 s, one second in gives 0.8 * 1/2 = 0.4, and 1.5 s before the end
// gives 0.8 * 1.5/2 = 0.6. If the range is shorter than both fades, the fade-in decides: at 0.9 s
// it gives 0.8 * 0.9/2 = 0.36, although only 0.1 s is left. A fade-out of 2 s alone on a range of
// 1 s begins halfway down, at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerFadesTest,
    ::testing::Values(
        Fades{"BothFades", 10, 20, 0.8, true, 2, true, 2, 0.0f, {{1, 0.4f}, {5, 0.8f}, {8.5, 0.6f}, {9, 0.4f}}},
        Fades{"FadeInWinsOverAShortRange", 10, 11, 0.8, true, 2, true, 2, 0.0f,
              {{0.25, 0.1f}, {0.5, 0.2f}, {0.9, 0.36f}}},
        Fades{"FadeOutAloneOverAShortRange", 10, 11, 1, false, 2, true, 2, 0.5f, {{0.5, 0.25f}}},
        Fades{"FadesOfNoLengthDoNothing", 10, 20, 0.5, true, 0, true, 0, 0.5f, {{0.5, 0.5f}, {9.5, 0.5f}}},
        Fades{"FadesTurnedOff", 10, 20, 0.6, false, 2, false, 2, 0.6f, {{0.5, 0.6f}, {9.5, 0.6f}}},
        Fades{"VolumeAboveOneIsCappedByTheEngine", 10, 20, 1.5, false, 2, false, 2, 1.5f, {{0.5, 1.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterPreviewPlayerTest, SeekingInsideTheRangePlaysOnToItsEnd)
{
    playSegment(10, 20, 0.8, true, 2, true, 2);
    playOn(3);
    // The rest of the range is scheduled anew: 15 s is frame 661500, and the 5 s up to the old end
    // are 220500 frames. The file is not opened again.
    const QStringList calls = callsOf([&] { player_->seek(15); });
    EXPECT_EQ(calls, (QStringList{"stop", "schedule 661500 220500", "play"}));
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(player_->currentTime(), 15.0);
    EXPECT_EQ(player_->playbackMode(), CutterPreviewPlayer::PlaybackMode::segment);

    // The fade-in starts again at the seek point; the fade-out still ends at 20.
    playOn(1);
    EXPECT_NEAR(engine_->volume(), 0.4f, 1e-5);
    EXPECT_NEAR(player_->currentTime(), 16.0, 1e-9);
    // The playhead is now at 19.5 s, so the fade-out gives 0.8 * 0.5/2 = 0.2. The next step leads
    // to 19.995 s, within the tolerance of the end.
    playOn(3.5);
    EXPECT_NEAR(engine_->volume(), 0.2f, 1e-5);
    playOn(0.495);
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(player_->currentTime(), 15.0) << "after a seek the range starts at the seek point";
}

TEST_F(CutterPreviewPlayerTest, SeekingOutsideTheRangeStops)
{
    // The end itself, 20, counts as outside, since nothing would be left to play from there. NaN
    // has to stop the play as well. In each case the playhead goes back to the start of the range
    // and not to the place asked for.
    for (const double to : {25.0, 5.0, 20.0, nan}) {
        playSegment(10, 20);
        playOn(2);
        player_->seek(to);
        EXPECT_FALSE(player_->isPlaying()) << to;
        EXPECT_FALSE(player_->isTicking()) << to;
        EXPECT_EQ(player_->currentTime(), 10.0) << to;
    }
}

TEST_F(CutterPreviewPlayerTest, SeekingWhilePausedOrStoppedOnlyMovesThePlayhead)
{
    EXPECT_EQ(callsOf([&] { player_->seek(7); }), QStringList());
    EXPECT_EQ(player_->currentTime(), 7.0);

    playSegment(10, 20);
    playOn(1);
    player_->pause();
    // While paused there is no range to keep to, so 30 s is accepted although the paused range
    // ended at 20. The engine hears nothing of it.
    EXPECT_EQ(callsOf([&] { player_->seek(30); }), QStringList());
    EXPECT_EQ(player_->currentTime(), 30.0);
    EXPECT_FALSE(player_->isPlaying());
}

TEST_F(CutterPreviewPlayerTest, PausingKeepsThePlayheadAndPlayingOnStartsAfresh)
{
    playSegment(10, 20, 0.5);
    playOn(3.25);
    EXPECT_EQ(callsOf([&] { player_->pause(); }), QStringList{"pause"});
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_FALSE(player_->isTicking());
    EXPECT_EQ(player_->currentTime(), 13.25);

    // "Play entire file from cursor".
    player_->playFull(fileA, player_->currentTime());
    EXPECT_EQ(player_->playbackMode(), CutterPreviewPlayer::PlaybackMode::full);
    // 13.25 s is frame 584325, and the schedule runs from there to the end of the file instead of
    // to the paused range's end at 20 s. The segment's volume of 0.5 gives way to 1.
    EXPECT_EQ(engine_->scheduledRange(), std::make_pair(qint64(584325), lengthA - 584325));
    EXPECT_EQ(engine_->volume(), 1.0f);
    EXPECT_EQ(player_->currentTime(), 13.25);
    EXPECT_TRUE(player_->isPlaying());
}

TEST_F(CutterPreviewPlayerTest, LoopingPlaysTheRangeAgainWithoutStopping)
{
    player_->setLooping(true);
    playSegment(10, 12);
    // Attached after the play has begun, so it sees only what the loop itself announces. The loop
    // may announce playing again, but never false in between, which would make a play button
    // flicker.
    QSignalSpy playing(player_.get(), &CutterPreviewPlayer::isPlayingChanged);
    // 11.995 s is within the tolerance of the end at 12, so this tick starts the next round.
    playOn(1.995);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(player_->currentTime(), 10.0);
    EXPECT_EQ(engine_->scheduledRange(), std::make_pair(qint64(441000), qint64(88200)));
    EXPECT_EQ(engine_->playerTime(), 0) << "the range plays again from its start";
    for (const QList<QVariant>& announced : playing)
        EXPECT_TRUE(announced.first().toBool());
    playOn(1);
    EXPECT_NEAR(player_->currentTime(), 11.0, 1e-9);
}

TEST_F(CutterPreviewPlayerTest, StoppingReturnsToTheRangeStart)
{
    playSegment(10, 20);
    playOn(4);
    // Stopping a range halfway takes one engine call and moves the playhead back to 10, whereas
    // pausing leaves it where it is.
    EXPECT_EQ(callsOf([&] { player_->stop(); }), QStringList{"stop"});
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_FALSE(player_->isTicking());
    EXPECT_EQ(player_->currentTime(), 10.0);
}

TEST_F(CutterPreviewPlayerTest, TheOpenFileIsOnlyReopenedForAnotherURL)
{
    playSegment(1, 2);
    // Another range of the same file is scheduled without opening the file again, so the count
    // stays at one.
    playSegment(3, 4);
    EXPECT_EQ(engine_->calls.count("open /music/a.wav"), 1);

    const QStringList calls = callsOf([&] { playSegment(1, 2, 1, false, 0, false, 0, fileB); });
    EXPECT_EQ(calls.first(), "open /music/b.wav");
    // Frames now count at the new file's rate.
    EXPECT_TRUE(calls.contains("schedule 48000 48000"));
    // Advances the engine directly, because playOn counts at file A's rate: 24000 frames at 48000
    // a second are half a second.
    engine_->advance(24000);
    player_->tick();
    EXPECT_NEAR(player_->currentTime(), 1.5, 1e-9);
}

TEST_F(CutterPreviewPlayerTest, AFileThatDoesNotOpenIsLoggedAndTheOpenOneGoesOnPlaying)
{
    // With no file open before, a failed open ends the attempt: nothing is stopped, scheduled or
    // played after it.
    const QStringList nothingOpen = callsOf([&] { player_->playFull(missing, 0); });
    EXPECT_EQ(nothingOpen, QStringList{"open /music/gone.wav"});
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_TRUE(logged("[CutterPreviewPlayer] Load file failed: The file cannot be read."));

    playSegment(1, 2);
    // File A is still open here, so the new range is played from it: 5 s is frame 220500 at file
    // A's rate. The caller sees a playing player although the file it named did not open.
    const QStringList calls = callsOf([&] { playSegment(5, 6, 1, false, 0, false, 0, missing); });
    EXPECT_EQ(calls.first(), "open /music/gone.wav");
    EXPECT_TRUE(calls.contains("schedule 220500 44100"));
    EXPECT_TRUE(player_->isPlaying());
}

TEST_F(CutterPreviewPlayerTest, PlaysASegmentWithItsOwnSound)
{
    const std::shared_ptr<CutterSegment> segment = CutterSegment::create("Intro", 2, 4);
    segment->setVolume(0.5);
    segment->setFadeOut(true);
    segment->setFadeOutDuration(1);
    player_->playSegment(*segment, fileA);
    // From 2 s to 4 s is frame 88200 onwards for another 88200 frames.
    EXPECT_EQ(engine_->scheduledRange(), std::make_pair(qint64(88200), qint64(88200)));
    playOn(1.5);
    // At 1.5 s of 2 the fade-out of one second is halfway, which gives 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(engine_->volume(), 0.25f, 1e-5);
}

// Published properties announce each assignment and then the player-wide
// change that the view model relays.
TEST_F(CutterPreviewPlayerTest, EveryPublishedAssignmentIsAnnounced)
{
    QSignalSpy changes(player_.get(), &CutterPreviewPlayer::changed);
    QSignalSpy times(player_.get(), &CutterPreviewPlayer::currentTimeChanged);
    playSegment(1, 2); // mode, playing, time
    playOn(0.1);       // time
    // Looping is already off, yet the assignment is announced. The five changes are three from
    // starting the play, one from the tick and this one.
    player_->setLooping(false);
    EXPECT_EQ(times.count(), 2);
    EXPECT_EQ(changes.count(), 5);
}

// The real timer drives the same ticks, 30 times a second.
TEST_F(CutterPreviewPlayerTest, TheTimerEndsARange)
{
    playSegment(10, 11);
    // Moves the clock past the end but does not tick, so only the player's own timer can notice
    // that the range is over. The wait gives it time to fire.
    engine_->advanceSeconds(2);
    ASSERT_TRUE(waitUntil([&] { return !player_->isPlaying(); }));
    EXPECT_EQ(player_->currentTime(), 10.0);
}

} // namespace
