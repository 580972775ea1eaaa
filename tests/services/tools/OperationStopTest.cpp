// Cancelling the future an operation answered stops its children: every
// operation, cancelled at once or while its tool runs, with the tool itself
// or with a script of the tool's name that runs it as its child.
#include "ExportSegments.h"
#include "KeepGoing.h"
#include "MediaFixtures.h"
#include "StubToolFixture.h"

#include "services/tools/FFMpegConversion.h"
#include "services/tools/Loudness.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "services/tools/SilenceDetection.h"
#include "services/tools/WaveformSamples.h"
#include "support/ChildProcesses.h"
#include "support/FutureWait.h"
#include "support/MediaFixture.h"

#include <QStandardPaths>

#include <functional>
#include <memory>

#include <signal.h>

using namespace FFMpegService;

namespace {

using halyard::test::awaitFuture;
using halyard::test::processRuns;
using halyard::test::recordedPids;
using halyard::test::waitUntil;

// What an operation works on: a tone long enough that no run of it ends on
// its own while the test looks.
struct StoppedSource
{
    QUrl file;
    VelkMediaInfo info;
    QString folder;

    QUrl output(const QString& name) const { return QUrl::fromLocalFile(folder + QLatin1Char('/') + name); }
};

struct Operation
{
    const char* name;
    // Which tool's run is the one under way when the operation is cancelled.
    const char* tool;
    std::function<QFuture<void>(const StoppedSource& source)> start;
};

const VelkMediaFormat mp3 = VelkMediaFormat::firstChoicesFor(VelkFormatID::mp3);

const Operation operations[] = {
    {"probe", "ffprobe", [](const StoppedSource& s) { return QFuture<void>(mediaInfo(s.file)); }},
    {"conversion", "ffmpeg",
     [](const StoppedSource& s) { return QFuture<void>(convert(s.file, s.info, mp3, s.output("converted.mp3"), keepGoing)); }},
    {"quick conversion", "ffmpeg",
     [](const StoppedSource& s) { return QFuture<void>(quickConvert(s.file, s.output("quick.mp3"))); }},
    {"segment export", "ffmpeg",
     [](const StoppedSource& s) {
         return QFuture<void>(cutSegment(s.file, s.info, segment(5, 55), mp3, s.output("segment.mp3"), keepGoing));
     }},
    {"merged export", "ffmpeg",
     [](const StoppedSource& s) {
         return QFuture<void>(
             cutAndConcat(s.file, s.info, {segment(1, 30), segment(31, 59)}, mp3, s.output("merged.mp3"), keepGoing));
     }},
    {"silence detection", "ffmpeg",
     [](const StoppedSource& s) { return QFuture<void>(detectSilence(s.file, -30, 0.5, keepGoing)); }},
    {"waveform in one run", "ffmpeg",
     [](const StoppedSource& s) { return QFuture<void>(extractSamples(s.file, 1200, keepGoing)); }},
    {"waveform in stretches", "ffmpeg",
     [](const StoppedSource& s) {
         return QFuture<void>(extractSamplesInStretches(s.file, 1200, keepGoing, processRunner(), 60, 3));
     }},
    {"loudness normalisation", "ffmpeg",
     [](const StoppedSource& s) {
         return QFuture<void>(
             applyLoudnorm(s.file, s.info, VelkLoudnessSettings::podcast(), s.output("level.wav"), keepGoing));
     }},
    {"gain", "ffmpeg",
     [](const StoppedSource& s) { return QFuture<void>(adjustVolume(s.file, -3, s.info, s.output("gain.wav"), keepGoing)); }},
    {"volume measure", "ffmpeg", [](const StoppedSource& s) { return QFuture<void>(measureVolume(s.file)); }},
};

enum class Tool { itself, script };
enum class StopMoment { atOnce, whileRunning };

class OperationStopTest : public StubToolFixture
{
protected:
    static void SetUpTestSuite()
    {
        if (!halyard::test::hasFfmpeg())
            return;
        realFfmpeg_ = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        files_ = std::make_unique<MediaFixtures>();
        source_.file = files_->make("minute.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=60"});
        source_.info = awaitFuture(mediaInfo(source_.file));
    }
    static void TearDownTestSuite() { files_.reset(); }

    void SetUp() override
    {
        StubToolFixture::SetUp();
        if (!files_)
            GTEST_SKIP() << "ffmpeg is needed on PATH";
        source_.folder = folder();
    }

    // The tools, each recording its process id as it starts: ffmpeg reads its
    // input no faster than it plays, ffprobe never answers. As scripts of the
    // tool's name, each runs that as its child and records the child too.
    void writeTools(Tool tool, const QString& record)
    {
        const QByteArray recording = "echo $$ >> '" + record.toUtf8() + "'\n";
        const auto write = [&](const QString& name, const QByteArray& preparation, const QByteArray& command) {
            if (tool == Tool::itself)
                writeTool(name, recording + preparation + "exec " + command);
            else
                writeTool(name,
                          recording + preparation + command + " &\necho $! >> '" + record.toUtf8() + "'\nwait $!");
        };
        // "-re" before every input, wherever the inputs stand.
        const QByteArray paced = "first=1\nfor a do\n"
                                 "  if [ $first = 1 ]; then set --; first=0; fi\n"
                                 "  if [ \"$a\" = -i ]; then set -- \"$@\" -re; fi\n"
                                 "  set -- \"$@\" \"$a\"\n"
                                 "done\n";
        write(QStringLiteral("ffmpeg"), paced, "'" + realFfmpeg_.toUtf8() + "' \"$@\"");
        write(QStringLiteral("ffprobe"), {}, "sleep 600");
    }

    static inline std::unique_ptr<MediaFixtures> files_;
    static inline QString realFfmpeg_;
    static inline StoppedSource source_;
};

struct StopCase
{
    const char* name;
    Tool tool;
    StopMoment moment;
};

TEST_F(OperationStopTest, ACancelledOperationLeavesNoChild)
{
    const StopCase cases[] = {
        {"the tool, cancelled while it runs", Tool::itself, StopMoment::whileRunning},
        {"the tool, cancelled at once", Tool::itself, StopMoment::atOnce},
        {"a script running the tool, cancelled while it runs", Tool::script, StopMoment::whileRunning},
    };
    int round = 0;
    for (const StopCase& c : cases) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + ", " + c.name);
            const QString record = path(QStringLiteral("started-%1").arg(++round));
            writeTools(c.tool, record);

            QFuture<void> work = operation.start(source_);
            if (c.moment == StopMoment::whileRunning) {
                const qsizetype started = c.tool == Tool::itself ? 1 : 2;
                ASSERT_TRUE(waitUntil([&] { return recordedPids(record).size() >= started; }, 30000))
                    << operation.tool << " did not start";
            }
            work.cancel();
            // Far beyond the second a child gets to end, far below the
            // minute the tool would run.
            const bool ended = waitUntil([&] { return work.isFinished(); }, 20000);
            const QList<qint64> pids = recordedPids(record);
            if (!ended) {
                ADD_FAILURE() << "the operation did not end";
                for (const qint64 pid : pids)
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
                continue;
            }
            EXPECT_TRUE(work.isCanceled());
            for (const qint64 pid : pids)
                EXPECT_FALSE(processRuns(pid)) << "process " << pid << " outlived the operation";
        }
    }
}

} // namespace
