// The preview player on the real audio engine: what a user hears, and what
// happens on a machine without an output device.
#include "cutter/model/CutterPreviewPlayer.h"

#include "platform/audio/FFmpegAudioEngine.h"
#include "support/MediaFixture.h"
#include "support/PrivateSoundServer.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

using halyard::test::MediaFixtureFolder;
using halyard::test::PrivateSoundServer;
using halyard::test::waitUntil;

// 40 dB down, for a developer whose own speakers serve as the device.
constexpr double quiet = 0.01;

class CutterPreviewPlayerRealEngine : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!halyard::test::hasFfmpeg())
            return;
        files_ = std::make_unique<MediaFixtureFolder>(QHash<QString, QStringList>{
            {"tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-ac", "2"}},
            {"long-tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=9", "-ac", "2"}},
        });
    }
    static void TearDownTestSuite() { files_.reset(); }

    void SetUp() override
    {
        if (!files_)
            GTEST_SKIP() << "ffmpeg is needed on PATH to make the test file";
    }

    static QUrl tone() { return QUrl::fromLocalFile(files_->path("tone.wav")); }

    // Plays the range and follows the playhead until the range has ended;
    // answers the furthest time seen.
    static double playToTheEnd(CutterPreviewPlayer& player, double start, double end)
    {
        player.play(start, end, quiet, false, 0, false, 0, tone());
        EXPECT_TRUE(player.isPlaying());
        double furthest = player.currentTime();
        const bool ended = waitUntil([&] {
            furthest = std::max(furthest, player.currentTime());
            return !player.isPlaying();
        });
        EXPECT_TRUE(ended) << "the range never ended; the playhead reached " << furthest;
        return furthest;
    }

    // Lines "[CutterPreviewPlayer] Audio output failed, ..." logged since the log was cleared.
    static qsizetype failuresLogged()
    {
        const QList<RecordingSystemLog::Entry> entries = halyard::test::systemLog().entries();
        return std::count_if(entries.cbegin(), entries.cend(), [](const RecordingSystemLog::Entry& entry) {
            return entry.message.startsWith("[CutterPreviewPlayer] Audio output failed, playing in silence: ");
        });
    }

    static inline std::unique_ptr<MediaFixtureFolder> files_;
};

TEST_F(CutterPreviewPlayerRealEngine, PlaysFromOneSecondWithThePlayheadMoving)
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "No audio output device here (the test command starts a private sound server when "
                        "PulseAudio is installed)";
    CutterPreviewPlayer player(std::make_unique<FFmpegAudioEngine>());
    const double furthest = playToTheEnd(player, 1.0, 1.8);
    EXPECT_GT(furthest, 1.5) << "the playhead did not follow what was played";
    EXPECT_EQ(player.currentTime(), 1.0);
}

// Without a device the engine's clock follows the wall clock, so a range
// still comes to its end and the playhead still moves.
TEST_F(CutterPreviewPlayerRealEngine, WithoutADeviceTheClockFallsBackAndTheRangeEnds)
{
    halyard::test::systemLog().clear();
    CutterPreviewPlayer player(std::make_unique<FFmpegAudioEngine>(FFmpegAudioEngine::Output::none));
    const QList<RecordingSystemLog::Entry> entries = halyard::test::systemLog().entries();
    EXPECT_TRUE(std::any_of(entries.cbegin(), entries.cend(), [](const RecordingSystemLog::Entry& entry) {
        return entry.message.startsWith("[CutterPreviewPlayer] Engine start failed: ");
    }));

    const double furthest = playToTheEnd(player, 0.5, 0.9);
    EXPECT_GT(furthest, 0.7);
    EXPECT_EQ(player.currentTime(), 0.5);
}

// A project opened while no sound server ran: its plays are silent and say so
// in the log once, and the first play after a server came up is heard.
TEST_F(CutterPreviewPlayerRealEngine, MadeWithoutASoundServerItIsHeardOnceOneStarts)
{
    if (!PrivateSoundServer::canRun())
        GTEST_SKIP() << "PulseAudio is needed to run a sound server of the test's own";
    PrivateSoundServer server;
    halyard::test::systemLog().clear();
    auto engine = std::make_unique<FFmpegAudioEngine>();
    const FFmpegAudioEngine* output = engine.get();
    CutterPreviewPlayer player(std::move(engine));

    for (int play = 0; play < 2; ++play)
        EXPECT_GT(playToTheEnd(player, 0.5, 0.9), 0.7) << "the range ends on the wall clock";
    EXPECT_EQ(failuresLogged(), 1);

    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    player.play(0, 3, quiet, false, 0, false, 0, tone());
    EXPECT_TRUE(waitUntil([&] {
        const QList<float> powers = output->channelPowers();
        return powers.size() == 2 && powers[0] > -80.0f;
    })) << "the tone never reached the sound server";
    player.stop();
    EXPECT_EQ(failuresLogged(), 1);
}

// Whether the sound server this process talks to plays a stream of this
// process, as the server itself lists them.
bool serverPlaysAStreamOfThisProcess()
{
    QProcess pactl;
    pactl.setStandardInputFile(QProcess::nullDevice());
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000))
        return false;
    const QByteArray line = "application.process.id = \"" + QByteArray::number(QCoreApplication::applicationPid()) + '"';
    return pactl.readAllStandardOutput().contains(line);
}

// A sound server that takes the connection but answers nothing (stopped,
// hung): the playhead moves within moments all the same, the log says why
// once, and the first play once the server answers again is heard.
TEST_F(CutterPreviewPlayerRealEngine, AServerThatDoesNotAnswerLeavesThePlayheadMoving)
{
    if (!PrivateSoundServer::canRun() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        GTEST_SKIP() << "PulseAudio and pactl are needed to run a sound server of the test's own";
    PrivateSoundServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    halyard::test::systemLog().clear();
    CutterPreviewPlayer player(std::make_unique<FFmpegAudioEngine>());

    server.freeze();
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(testing::Message() << "play " << play);
        player.play(0.5, 3.0, quiet, false, 0, false, 0, tone());
        EXPECT_TRUE(waitUntil([&] { return player.currentTime() > 0.5; }, 2000))
            << "the playhead stood at " << player.currentTime();
        EXPECT_TRUE(player.isPlaying());
        player.stop();
    }
    EXPECT_EQ(failuresLogged(), 1);

    server.thaw();
    player.play(0, 3.0, quiet, false, 0, false, 0, tone());
    EXPECT_TRUE(waitUntil(serverPlaysAStreamOfThisProcess)) << "the play did not reach the sound server";
    player.stop();
    EXPECT_EQ(failuresLogged(), 1);
}

// A sound server that stops answering in the middle of a play: the playhead
// stands still for moments only, the log says why once, the play comes to its
// end, and once the server answers again the next play is heard.
TEST_F(CutterPreviewPlayerRealEngine, AServerThatStopsAnsweringWhilePlayingLeavesThePlayheadMoving)
{
    if (!PrivateSoundServer::canRun() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        GTEST_SKIP() << "PulseAudio and pactl are needed to run a sound server of the test's own";
    PrivateSoundServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_TRUE(server.keepPlayingSilence());
    halyard::test::systemLog().clear();
    CutterPreviewPlayer player(std::make_unique<FFmpegAudioEngine>());

    player.play(0.5, 9.0, quiet, false, 0, false, 0, QUrl::fromLocalFile(files_->path("long-tone.wav")));
    ASSERT_TRUE(waitUntil(serverPlaysAStreamOfThisProcess)) << "the play did not reach the sound server";
    // Past the first moments of the stream, in which a server may hold it.
    const double startLimit = double(FFmpegAudioEngine::streamStartLimit.count()) / 1000.0;
    ASSERT_TRUE(waitUntil([&] { return player.currentTime() > 0.5 + startLimit + 0.3; }))
        << "the play never got going";
    ASSERT_EQ(failuresLogged(), 0);

    server.freeze();
    const double stood = halyard::test::whereItStandsStill([&] { return player.currentTime(); });
    EXPECT_TRUE(waitUntil([&] { return player.currentTime() > stood; }, 2000))
        << "the playhead stood at " << player.currentTime();
    EXPECT_EQ(failuresLogged(), 1);
    EXPECT_TRUE(waitUntil([&] { return !player.isPlaying(); })) << "the play never ended";
    EXPECT_EQ(failuresLogged(), 1);

    server.thaw();
    player.play(0, 3.0, quiet, false, 0, false, 0, tone());
    EXPECT_TRUE(waitUntil([&] { return player.currentTime() > 0.2; }));
    EXPECT_TRUE(waitUntil(serverPlaysAStreamOfThisProcess)) << "the play did not reach the sound server";
    player.stop();
    EXPECT_EQ(failuresLogged(), 1);
}

} // namespace
