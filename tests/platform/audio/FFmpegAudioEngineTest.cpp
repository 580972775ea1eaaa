#include "platform/audio/FFmpegAudioEngine.h"

#include "support/MediaFixture.h"
#include "support/PrivateSoundServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using halyard::test::MediaFixtureFolder;
using halyard::test::PrivateSoundServer;
using halyard::test::keepRunning;
using halyard::test::waitUntil;

constexpr double rate = 44100.0;
// 40 dB down.
constexpr float quiet = 0.01f;

qint64 frames(double seconds)
{
    return qint64(seconds * rate);
}

class FFmpegAudioEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!halyard::test::hasFfmpeg())
            return;
        files_ = std::make_unique<MediaFixtureFolder>(QHash<QString, QStringList>{
            {"tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-ac", "2"}},
            {"left.wav", {"-f", "lavfi", "-i", "aevalsrc=exprs='0.5*sin(2*PI*440*t)|0':s=44100:d=3"}},
            // A tone in its first second and from its third on, silence between.
            {"gap.wav",
             {"-f", "lavfi", "-i", "aevalsrc=exprs='0.5*sin(2*PI*440*t)*not(between(t,1,3))':s=44100:d=10", "-ac", "2"}},
            // The same with the silence from its sixth second to its eighth.
            {"late-gap.wav",
             {"-f", "lavfi", "-i", "aevalsrc=exprs='0.5*sin(2*PI*440*t)*not(between(t,5,7))':s=44100:d=12", "-ac", "2"}},
        });
        files_->write("notes.wav", "These are words, not sound.\n");
    }
    static void TearDownTestSuite() { files_.reset(); }

    void SetUp() override
    {
        if (!files_)
            GTEST_SKIP() << "ffmpeg is needed on PATH to make the test files";
    }

    static QString path(const QString& name) { return files_->path(name); }

    static void openTone(AudioEngine& engine)
    {
        QString error;
        const std::optional<AudioFileInfo> info = engine.open(path("tone.wav"), &error);
        ASSERT_TRUE(info) << error.toStdString();
        EXPECT_EQ(*info, (AudioFileInfo{rate, frames(3), 2}));
    }

    static inline std::unique_ptr<MediaFixtureFolder> files_;
};

// Tests that play on the machine's output device.
class FFmpegAudioEngineOnDevice : public FFmpegAudioEngineTest
{
protected:
    void SetUp() override
    {
        FFmpegAudioEngineTest::SetUp();
        if (IsSkipped())
            return;
        if (QMediaDevices::defaultAudioOutput().isNull())
            GTEST_SKIP() << "No audio output device here (the test command starts a private sound server when "
                            "PulseAudio is installed)";
        QString error;
        ASSERT_TRUE(engine_.start(&error)) << error.toStdString();
        ASSERT_TRUE(engine_.isRunning());
        // Quiet, for a developer whose own speakers serve as the device.
        engine_.setVolume(quiet);
        openTone(engine_);
    }

    FFmpegAudioEngine engine_;
};

TEST_F(FFmpegAudioEngineOnDevice, PlaysARangeFromOneSecondWithItsClockAdvancing)
{
    engine_.schedule(frames(1.0), frames(1.5));
    engine_.play();
    EXPECT_TRUE(engine_.isPlaying());

    qint64 last = 0;
    bool monotonic = true;
    ASSERT_TRUE(waitUntil([&] {
        const qint64 now = engine_.playerTime();
        monotonic = monotonic && now >= last;
        last = now;
        return now >= frames(0.5);
    })) << "the clock stood at " << last;
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(engine_.isRunning());

    const QList<float> powers = engine_.channelPowers();
    ASSERT_EQ(powers.size(), 2);
    // The tone is about 21 dB below full scale before the volume.
    EXPECT_GT(powers[0], -80.0f) << "the tone is not being handed to the device";

    engine_.stop();
    EXPECT_FALSE(engine_.isPlaying());
    EXPECT_EQ(engine_.playerTime(), 0);
}

// Ranges that end early, hold nothing or lie outside the file still let the
// clock run, so a player waiting for the range's end sees it come.
TEST_F(FFmpegAudioEngineOnDevice, TheClockRunsOnPastWhatIsScheduled)
{
    const struct
    {
        const char* what;
        qint64 start;
        qint64 count;
    } cases[] = {
        {"a short range at the end", frames(2.9), frames(0.1)},
        {"an empty range", frames(1.0), 0},
        {"a range past the end", frames(5.0), frames(1.0)},
        {"a range before the start", -frames(2.0), frames(1.0)},
        {"a range longer than any file", 0, std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.schedule(c.start, c.count);
        engine_.play();
        EXPECT_TRUE(waitUntil([&] { return engine_.playerTime() >= frames(0.4); }))
            << "the clock stood at " << engine_.playerTime();
        engine_.stop();
    }
}

TEST_F(FFmpegAudioEngineOnDevice, PauseHoldsTheClockAndPlayResumesIt)
{
    engine_.schedule(0, frames(3.0));
    engine_.play();
    ASSERT_TRUE(waitUntil([&] { return engine_.playerTime() >= frames(0.2); }));
    engine_.pause();
    EXPECT_FALSE(engine_.isPlaying());
    const qint64 paused = engine_.playerTime();
    EXPECT_TRUE(engine_.channelPowers().isEmpty());

    keepRunning(300);
    EXPECT_EQ(engine_.playerTime(), paused);

    engine_.play();
    EXPECT_TRUE(waitUntil([&] { return engine_.playerTime() >= paused + frames(0.2); }));
}

TEST_F(FFmpegAudioEngineOnDevice, LevelsAreThoseOfEachChannel)
{
    QString error;
    ASSERT_TRUE(engine_.open(path("left.wav"), &error)) << error.toStdString();
    engine_.schedule(0, frames(3.0));
    engine_.play();
    ASSERT_TRUE(waitUntil([&] {
        const QList<float> powers = engine_.channelPowers();
        return powers.size() == 2 && powers[0] > -60.0f;
    }));
    const QList<float> powers = engine_.channelPowers();
    ASSERT_EQ(powers.size(), 2);
    EXPECT_LT(powers[1], powers[0] - 60.0f) << "the silent right channel shows the left one's level";
}

TEST_F(FFmpegAudioEngineOnDevice, AFileThatCannotBeOpenedLeavesTheOpenOneInPlace)
{
    QString error;
    EXPECT_FALSE(engine_.open(path("notes.wav"), &error));
    EXPECT_TRUE(error.contains("notes.wav")) << error.toStdString();
    EXPECT_EQ(engine_.fileInfo(), (AudioFileInfo{rate, frames(3), 2}));

    engine_.schedule(frames(1.0), frames(1.0));
    engine_.play();
    EXPECT_TRUE(waitUntil([&] { return engine_.playerTime() >= frames(0.2); }));
}

// A sound server that restarts, dies while playing or comes up after the
// engine was made: every play tries it afresh and is heard once it answers;
// a play that cannot reach it runs on the wall clock in silence, and the
// trouble is told once until a play reaches the server again.
TEST_F(FFmpegAudioEngineTest, EveryPlayFindsTheSoundServerAfresh)
{
    if (!PrivateSoundServer::canRun())
        GTEST_SKIP() << "PulseAudio is needed to run a sound server of the test's own";
    enum class Step {
        serverUp,
        serverDown,
        // Plays the tone from its start.
        play,
        stop,
        // The device's clock moves and the tone reaches the device.
        heard,
        // The wall clock moves and nothing reaches the device.
        silent,
    };
    using enum Step;
    const struct
    {
        const char* what;
        std::vector<Step> steps;
        int problemsTold;
    } cases[] = {
        {"a server restarted between two plays", {serverUp, play, heard, stop, serverDown, serverUp, play, heard}, 0},
        {"no server when the engine was made, started later", {play, silent, play, silent, serverUp, play, heard}, 1},
        {"a server gone while playing, then back, then gone again",
         {serverUp, play, heard, serverDown, silent, play, silent, serverUp, play, heard, serverDown, play, silent},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateSoundServer server;
        FFmpegAudioEngine engine;
        QStringList problems;
        engine.setProblemHandler([&](const QString& reason) { problems.append(reason); });
        ASSERT_TRUE(engine.start());
        engine.setVolume(quiet);
        openTone(engine);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            switch (c.steps[i]) {
            case serverUp: {
                QString error;
                ASSERT_TRUE(server.start(&error)) << error.toStdString();
                break;
            }
            case serverDown:
                server.stop();
                break;
            case play:
                engine.schedule(0, frames(3.0));
                engine.play();
                break;
            case stop:
                engine.stop();
                break;
            case heard: {
                EXPECT_TRUE(waitUntil([&] {
                    const QList<float> powers = engine.channelPowers();
                    return powers.size() == 2 && powers[0] > -80.0f && engine.playerTime() >= frames(0.3);
                })) << "the clock stood at " << engine.playerTime();
                EXPECT_TRUE(engine.isRunning());
                break;
            }
            case silent: {
                const qint64 before = engine.playerTime();
                EXPECT_TRUE(waitUntil([&] { return engine.playerTime() >= before + frames(0.3); }))
                    << "the clock stood at " << engine.playerTime();
                EXPECT_TRUE(engine.channelPowers().isEmpty());
                EXPECT_FALSE(engine.isRunning());
                EXPECT_TRUE(engine.isPlaying());
                break;
            }
            }
        }
        EXPECT_EQ(problems.size(), c.problemsTold) << problems.join(" | ").toStdString();
        for (const QString& problem : problems)
            EXPECT_TRUE(problem.contains("sound server")) << problem.toStdString();
        engine.stop();
    }
}

// A quit can come at any moment of a play: while the engine connects, while
// it plays, or with the news of the server's end on its way to the main
// thread. What arrives after the engine has gone reaches nothing.
TEST_F(FFmpegAudioEngineTest, GoesAtAnyMomentOfAPlay)
{
    if (!PrivateSoundServer::canRun())
        GTEST_SKIP() << "PulseAudio is needed to run a sound server of the test's own";
    enum class Moment { connecting, playing, serverGone };
    const struct
    {
        const char* what;
        Moment moment;
    } cases[] = {
        {"while it connects", Moment::connecting},
        {"while it plays", Moment::playing},
        {"with the server's end being told", Moment::serverGone},
    };
    PrivateSoundServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int told = 0;
        {
            FFmpegAudioEngine engine;
            engine.setProblemHandler([&told](const QString&) { ++told; });
            engine.setVolume(quiet);
            openTone(engine);
            engine.schedule(0, frames(3.0));
            engine.play();
            if (c.moment != Moment::connecting) {
                ASSERT_TRUE(waitUntil([&] { return !engine.channelPowers().isEmpty(); }));
            }
            if (c.moment == Moment::serverGone) {
                server.stop();
                // Long enough for the connection's thread to notice, without
                // letting the news reach the engine.
                QThread::msleep(300);
            }
        }
        keepRunning(300);
        EXPECT_EQ(told, 0);
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }
}

// For a play from the start of a file that is silent from `silentFrom` to
// `toneBack` seconds and runs on the wall clock while the server is frozen:
// the server answers again once the clock is in the silence, and the stream
// takes over the play from where the clock has got to, not from where the
// range or the stream stood.
void expectTheStreamToTakeOverFromTheClock(const FFmpegAudioEngine& engine, PrivateSoundServer& server,
                                           double silentFrom, double toneBack)
{
    ASSERT_TRUE(waitUntil([&] { return engine.playerTime() >= frames(silentFrom + 0.2); }));
    const qint64 beforeAnswer = engine.playerTime();
    server.thaw();
    ASSERT_TRUE(waitUntil([&] { return engine.isRunning() && !engine.channelPowers().isEmpty(); }))
        << "the stream never took over";
    EXPECT_GE(engine.playerTime(), beforeAnswer);
    // Until the clock reaches the tone's return, the device gets the silence
    // in between, not the tone of the range's first second.
    float loudestBeforeTone = -160.0f;
    const bool heardAgain = waitUntil([&] {
        const QList<float> powers = engine.channelPowers();
        const float power = powers.isEmpty() ? -160.0f : powers[0];
        if (engine.playerTime() < frames(toneBack - 0.5))
            loudestBeforeTone = std::max(loudestBeforeTone, power);
        return power > -80.0f && engine.playerTime() >= frames(toneBack - 0.5);
    });
    EXPECT_TRUE(heardAgain) << "the clock stood at " << engine.playerTime();
    EXPECT_LT(loudestBeforeTone, -80.0f) << "the range was heard again from an earlier point";
}

// A server that takes the connection but answers nothing (stopped, hung) is
// not waited for until the connection gives up: past a short deadline each
// play runs on the wall clock and the trouble is told once. When the server
// answers after all, the stream takes over the play under way from where its
// clock has got to, not from the range's start.
TEST_F(FFmpegAudioEngineTest, AServerThatDoesNotAnswerIsNotWaitedFor)
{
    if (!PrivateSoundServer::canRun())
        GTEST_SKIP() << "PulseAudio is needed to run a sound server of the test's own";
    PrivateSoundServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    FFmpegAudioEngine engine;
    QStringList problems;
    engine.setProblemHandler([&](const QString& reason) { problems.append(reason); });
    ASSERT_TRUE(engine.start());
    engine.setVolume(quiet);
    ASSERT_TRUE(engine.open(path("gap.wav"), &error)) << error.toStdString();

    server.freeze();
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(testing::Message() << "play " << play);
        engine.schedule(0, frames(10.0));
        engine.play();
        EXPECT_TRUE(waitUntil([&] { return engine.playerTime() > 0; }, 2000)) << "the clock stood still";
        EXPECT_FALSE(engine.isRunning());
        EXPECT_TRUE(engine.channelPowers().isEmpty());
    }
    ASSERT_EQ(problems.size(), 1) << problems.join(" | ").toStdString();
    EXPECT_TRUE(problems[0].contains("sound server")) << problems[0].toStdString();

    expectTheStreamToTakeOverFromTheClock(engine, server, 1.0, 3.0);
    EXPECT_EQ(problems.size(), 1);
    engine.stop();
}

// A server that stops answering in the middle of a play (stopped, hung)
// leaves the clock standing for moments only: it goes on with the wall clock,
// the trouble is told once, and when the server plays on the stream takes
// over from where the clock has got to.
TEST_F(FFmpegAudioEngineTest, AServerThatStopsAnsweringWhilePlayingDoesNotHoldTheClock)
{
    if (!PrivateSoundServer::canRun())
        GTEST_SKIP() << "PulseAudio is needed to run a sound server of the test's own";
    PrivateSoundServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_TRUE(server.keepPlayingSilence());
    FFmpegAudioEngine engine;
    QStringList problems;
    engine.setProblemHandler([&](const QString& reason) { problems.append(reason); });
    ASSERT_TRUE(engine.start());
    engine.setVolume(quiet);
    ASSERT_TRUE(engine.open(path("late-gap.wav"), &error)) << error.toStdString();

    engine.schedule(0, frames(12.0));
    engine.play();
    // Past the first moments of a stream, in which a server may hold it.
    const double startLimit = double(FFmpegAudioEngine::streamStartLimit.count()) / 1000.0;
    ASSERT_TRUE(waitUntil([&] {
        const QList<float> powers = engine.channelPowers();
        return engine.playerTime() > frames(startLimit + 0.3) && !powers.isEmpty() && powers[0] > -80.0f;
    })) << "the tone never reached the sound server";
    ASSERT_TRUE(problems.isEmpty()) << problems.join(" | ").toStdString();

    server.freeze();
    const auto stood = qint64(halyard::test::whereItStandsStill([&] { return double(engine.playerTime()); }));
    EXPECT_TRUE(waitUntil([&] { return engine.playerTime() > stood; }, 2000))
        << "the clock stood at " << engine.playerTime();
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(engine.channelPowers().isEmpty());
    ASSERT_EQ(problems.size(), 1) << problems.join(" | ").toStdString();
    EXPECT_TRUE(problems[0].contains("sound server")) << problems[0].toStdString();

    expectTheStreamToTakeOverFromTheClock(engine, server, 5.0, 7.0);
    EXPECT_EQ(problems.size(), 1);
    engine.stop();
}

// Without an output device nothing is heard, but start() says why, and the
// clock follows the wall clock so that a range still comes to its end.
TEST_F(FFmpegAudioEngineTest, WithoutADeviceTheClockFollowsTheWallClock)
{
    FFmpegAudioEngine engine{FFmpegAudioEngine::Output::none};
    QString error;
    EXPECT_FALSE(engine.start(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(engine.isRunning());
    openTone(engine);

    engine.schedule(frames(1.0), frames(0.1));
    engine.play();
    EXPECT_TRUE(engine.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return engine.playerTime() >= frames(0.3); }));
    EXPECT_TRUE(engine.channelPowers().isEmpty());

    engine.pause();
    const qint64 paused = engine.playerTime();
    keepRunning(100);
    EXPECT_EQ(engine.playerTime(), paused);
    engine.play();
    EXPECT_TRUE(waitUntil([&] { return engine.playerTime() > paused; }));

    engine.stop();
    EXPECT_EQ(engine.playerTime(), 0);
}

TEST_F(FFmpegAudioEngineTest, VolumeStaysBetweenSilenceAndFull)
{
    FFmpegAudioEngine engine{FFmpegAudioEngine::Output::none};
    const struct
    {
        float given;
        float kept;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.5f, 1.0f}, {std::nanf(""), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        engine.setVolume(c.given);
        EXPECT_EQ(engine.volume(), c.kept) << "given " << c.given;
    }
}

} // namespace
