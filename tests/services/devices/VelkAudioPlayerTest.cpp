/*
 * Drives VelkAudioPlayer on a fake engine whose clock moves only when a test advances it. The
 * fixture hands the engine to the player and keeps a plain pointer, through which tests set levels
 * and errors, move time and read the calls made. Playback ends by a periodic check of the engine's
 * clock, so a test that expects an end advances the clock and then serves the event loop.
 * Completions are gathered as text, to show which file ended and why.
 */
#include "services/devices/VelkAudioPlayer.h"

#include "LoggedMessages.h"
#include "support/FakeAudioEngine.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using halyard::test::waitUntil;
using PlayerState = VelkAudioPlayer::State;

// The paths name no real files; the fake engine knows only those registered in SetUp.
const QString tonePath = QStringLiteral("/music/tone.wav");
const QString songPath = QStringLiteral("/music/song.flac");
// Two seconds of stereo at 48 kHz; one second of mono at 44.1 kHz.
const AudioFileInfo toneInfo{48000, 96000, 2};
const AudioFileInfo song{44100, 44100, 1};

class VelkAudioPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        halyard::test::systemLog().clear();
        auto engine = std::make_unique<FakeAudioEngine>();
        // The pointer is taken before the move below, after which the local is empty.
        engine_ = engine.get();
        engine_->addFile(tonePath, toneInfo);
        engine_->addFile(songPath, song);
        player_ = std::make_unique<VelkAudioPlayer>(std::move(engine));
    }

    // Plays the file and counts the completions and their errors.
    void play(const QString& path)
    {
        // The path is captured by value, so each completion reports the file it was given for,
        // even after another file has been started.
        player_->play(QUrl::fromLocalFile(path), [this, path](const std::optional<QString>& error) {
            completions_.append(path + (error ? QStringLiteral(" failed: ") + *error : QStringLiteral(" ended")));
        });
    }

    // Not owned: the player owns the engine, so this is valid only as long as that player lives.
    FakeAudioEngine* engine_ = nullptr;
    std::unique_ptr<VelkAudioPlayer> player_;
    QStringList completions_;
};

TEST_F(VelkAudioPlayerTest, PlaysAFileToItsEndAndCallsItsCompletionOnce)
{
    EXPECT_EQ(player_->state(), PlayerState::ready);
    EXPECT_EQ(player_->currentTime(), 0.0);
    EXPECT_TRUE(player_->currentLevels().isEmpty());

    play(tonePath);
    EXPECT_EQ(player_->state(), PlayerState::playing);
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(engine_->scheduledRange(), std::make_optional(std::pair<qint64, qint64>(0, toneInfo.lengthFrames)));
    // Calls made before the opening do not matter here. From there on the order does: the output
    // is started before the frames are scheduled, and play comes last.
    EXPECT_EQ(engine_->calls.mid(engine_->calls.indexOf("open " + tonePath)),
              (QStringList{"open " + tonePath, "start", "schedule 0 96000", "play"}));

    engine_->advanceSeconds(0.5);
    EXPECT_DOUBLE_EQ(player_->currentTime(), 0.5);
    EXPECT_TRUE(completions_.isEmpty());

    // The engine's clock runs on past the end; the player ends playback there.
    engine_->advanceSeconds(1.75);
    // The clock now stands at 0.5 + 1.75 = 2.25 seconds, beyond the file's 2.0. Nothing happens
    // until the player's next check runs from the event loop.
    ASSERT_TRUE(waitUntil([&] { return player_->state() == PlayerState::finished; }));
    EXPECT_EQ(completions_, QStringList{tonePath + " ended"});
    // The position is held to the length of the file, not to the 2.25 seconds the clock shows.
    EXPECT_DOUBLE_EQ(player_->currentTime(), 2.0) << "a finished file stays at its end";
    EXPECT_FALSE(engine_->isPlaying());
    // The condition never holds, so this just serves the event loop for three check intervals,
    // time enough for a second completion to show itself.
    waitUntil([] { return false; }, 3 * VelkAudioPlayer::endCheckIntervalMs);
    EXPECT_EQ(completions_.size(), 1);
}

TEST_F(VelkAudioPlayerTest, PauseResumeAndStopActOnlyInTheirStates)
{
    // First reach brings a new player into the starting state, then act makes the one call under
    // test.
    struct Case { const char* what; std::function<void()> reach; std::function<void()> act; PlayerState expected; };
    const Case cases[] = {
        {"pause while ready", [] {}, [this] { player_->pause(); }, PlayerState::ready},
        {"resume while ready", [] {}, [this] { player_->resume(); }, PlayerState::ready},
        {"stop while ready", [] {}, [this] { player_->stop(); }, PlayerState::ready},
        {"pause while playing", [this] { play(tonePath); }, [this] { player_->pause(); }, PlayerState::paused},
        {"resume while playing", [this] { play(tonePath); }, [this] { player_->resume(); }, PlayerState::playing},
        {"resume while paused", [this] { play(tonePath); player_->pause(); }, [this] { player_->resume(); },
         PlayerState::playing},
        {"stop while paused", [this] { play(tonePath); player_->pause(); }, [this] { player_->stop(); },
         PlayerState::finished},
        {"pause while finished", [this] { play(tonePath); player_->stop(); }, [this] { player_->pause(); },
         PlayerState::finished},
        {"resume while finished", [this] { play(tonePath); player_->stop(); }, [this] { player_->resume(); },
         PlayerState::finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand to give each case a new player and engine. The lambdas capture this and
        // not the player, so they find the new one.
        SetUp();
        c.reach();
        c.act();
        EXPECT_EQ(player_->state(), c.expected);
        EXPECT_TRUE(completions_.isEmpty()) << "no completion without an end";
        // SetUp does not clear this list, so a failed case would otherwise spill into the next.
        completions_.clear();
    }
}

TEST_F(VelkAudioPlayerTest, PauseHoldsThePositionAndStopKeepsIt)
{
    play(tonePath);
    engine_->advanceSeconds(0.25);
    player_->pause();
    engine_->advanceSeconds(1.0);
    // The second that passes on the engine's clock during the pause is not counted.
    EXPECT_DOUBLE_EQ(player_->currentTime(), 0.25);
    player_->resume();
    engine_->advanceSeconds(0.5);
    // 0.25 seconds before the pause and 0.5 after it.
    EXPECT_DOUBLE_EQ(player_->currentTime(), 0.75);
    player_->stop();
    EXPECT_DOUBLE_EQ(player_->currentTime(), 0.75);
    EXPECT_EQ(player_->state(), PlayerState::finished);
    EXPECT_TRUE(completions_.isEmpty());
}

TEST_F(VelkAudioPlayerTest, ANewFileStopsTheOneThatPlaysWithoutItsCompletion)
{
    play(tonePath);
    engine_->advanceSeconds(0.5);
    play(songPath);
    EXPECT_EQ(player_->state(), PlayerState::playing);
    EXPECT_EQ(engine_->openPath(), songPath);
    // The song is mono, so a leftover "2" would mean that the levels still follow the stereo tone.
    EXPECT_EQ(player_->currentLevels().keys(), QList<QString>{"1"}) << "the new file's channels";

    engine_->advanceSeconds(1.0);
    ASSERT_TRUE(waitUntil([&] { return player_->state() == PlayerState::finished; }));
    // The tone was cut off, which is not an end, so its completion is dropped and only the song's
    // is called.
    EXPECT_EQ(completions_, QStringList{songPath + " ended"});
}

TEST_F(VelkAudioPlayerTest, AFileThatCannotBeOpenedIsLoggedAndNeverCompletes)
{
    play(QStringLiteral("/music/missing.wav"));
    EXPECT_EQ(player_->state(), PlayerState::ready);
    EXPECT_FALSE(player_->hasPlayer());
    EXPECT_EQ(loggedMessages("Failed to play: "), QStringList{"Failed to play: The file cannot be read."});

    // Over a file that plays: that one is stopped and stays the player's file.
    play(tonePath);
    engine_->advanceSeconds(0.5);
    play(QStringLiteral("/music/missing.wav"));
    // The playing file is stopped before the new one is opened, so the failure cannot bring it
    // back. Its engine file and its position of 0.5 seconds remain.
    EXPECT_EQ(player_->state(), PlayerState::finished);
    EXPECT_EQ(engine_->openPath(), tonePath);
    EXPECT_FALSE(engine_->isPlaying());
    EXPECT_DOUBLE_EQ(player_->currentTime(), 0.5);
    waitUntil([] { return false; }, 3 * VelkAudioPlayer::endCheckIntervalMs);
    EXPECT_TRUE(completions_.isEmpty());
}

TEST_F(VelkAudioPlayerTest, AnOutputThatCannotStartPlaysNothingAndKeepsNoCompletion)
{
    engine_->startError = QStringLiteral("No audio output device is available");
    play(tonePath);
    EXPECT_EQ(player_->state(), PlayerState::ready);
    EXPECT_FALSE(engine_->isPlaying());
    // An end reported by hand would call a completion that had been kept; none may be left after
    // the failed start.
    player_->playbackDidFinish(true);
    EXPECT_TRUE(completions_.isEmpty());
}

TEST_F(VelkAudioPlayerTest, DecodeErrorsEndPlaybackAndReachTheCompletion)
{
    play(tonePath);
    // The report is made directly, in place of the engine. It ends playback at once, without a
    // wait for the event loop.
    player_->decodeErrorDidOccur(QStringLiteral("Invalid data found when processing input"));
    EXPECT_EQ(player_->state(), PlayerState::finished);
    EXPECT_FALSE(engine_->isPlaying());
    EXPECT_EQ(loggedMessages("Decode error: "),
              QStringList{"Decode error: Invalid data found when processing input"});

    // The completion stays: a later report of the same playback calls it again.
    player_->decodeErrorDidOccur(std::nullopt);
    player_->playbackDidFinish(false);
    // Only an error with a reason reaches the completion as a failure. A missing reason and an
    // unsuccessful finish both arrive without an error and read as "ended".
    EXPECT_EQ(completions_, (QStringList{tonePath + " failed: Invalid data found when processing input",
                                         tonePath + " ended", tonePath + " ended"}));
    EXPECT_EQ(loggedMessages("Decode error: ").size(), 1) << "an error without a reason logs nothing";
}

TEST_F(VelkAudioPlayerTest, LevelsHaveOneEntryPerChannelOfTheFile)
{
    engine_->powers = {-6.0f, -12.5f};
    play(tonePath);
    QHash<QString, float> levels = player_->currentLevels();
    // Channels are keyed from "1", not from 0.
    EXPECT_EQ(levels, (QHash<QString, float>{{"1", -6.0f}, {"2", -12.5f}}));

    player_->pause();
    levels = player_->currentLevels();
    EXPECT_EQ(levels, (QHash<QString, float>{{"1", -160.0f}, {"2", -160.0f}})) << "nothing heard while paused";

    // An output with fewer channels than the file.
    engine_->powers = {-3.0f};
    player_->resume();
    // The file's channels set the number of entries. The engine gives a value for the first only,
    // so the second falls to the silent level of -160.
    EXPECT_EQ(player_->currentLevels(), (QHash<QString, float>{{"1", -3.0f}, {"2", -160.0f}}));
}

} // namespace
