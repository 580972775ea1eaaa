/*
 * Drives the fake engine through one sequence of calls and checks its state after each stage. Time
 * moves only through advance() and advanceSeconds(), and counts only between play() and a pause,
 * stop or new schedule. The closing check compares the whole call log, so any added engine call
 * must be entered there too.
 */
#include "support/FakeAudioEngine.h"

#include <gtest/gtest.h>

namespace {

// Player tests lean on the fake keeping the real engine's rules, so they are
// checked here once.
TEST(FakeAudioEngine, KeepsTheEnginesClockRulesAndLogsEveryCall)
{
    FakeAudioEngine engine;
    engine.addFile("/music/a.wav", AudioFileInfo{48000, 480000, 2});
    engine.startError = QStringLiteral("No device");
    QString error;
    EXPECT_FALSE(engine.start(&error));
    EXPECT_EQ(error, "No device");
    EXPECT_FALSE(engine.isRunning());

    ASSERT_TRUE(engine.open("/music/a.wav"));
    EXPECT_FALSE(engine.open("/music/gone.wav", &error));
    EXPECT_EQ(error, engine.openError);
    // A failed open leaves the earlier file in place.
    EXPECT_EQ(engine.openPath(), "/music/a.wav");

    engine.advanceSeconds(1.0);
    EXPECT_EQ(engine.playerTime(), 0) << "the clock ran while stopped";
    engine.schedule(48000, 96000);
    engine.play();
    // Half a second at the file's 48000 frames per second is 24000 frames.
    engine.advanceSeconds(0.5);
    EXPECT_EQ(engine.playerTime(), 24000);
    engine.pause();
    engine.advance(1000);
    EXPECT_EQ(engine.playerTime(), 24000) << "the clock ran while paused";
    engine.play();
    // 24000 + 100000 = 124000, beyond the 96000 frames scheduled.
    engine.advance(100000);
    EXPECT_EQ(engine.playerTime(), 124000) << "the clock must run past the end of the schedule";
    engine.setVolume(1.5f);
    EXPECT_EQ(engine.volume(), 1.0f);

    engine.schedule(0, 10);
    EXPECT_FALSE(engine.isPlaying()) << "scheduling stops playback";
    EXPECT_EQ(engine.playerTime(), 0);
    EXPECT_EQ(engine.scheduledRange(), std::pair(qint64(0), qint64(10)));
    engine.stop();
    EXPECT_FALSE(engine.scheduledRange());

    // The log holds the refused open and the volume as given, 1.5 rather than the kept 1.0;
    // advancing the clock leaves no entry.
    EXPECT_EQ(engine.calls, QStringList({"start", "open /music/a.wav", "open /music/gone.wav", "schedule 48000 96000",
                                         "play", "pause", "play", "volume 1.5", "schedule 0 10", "stop"}));
}

} // namespace
