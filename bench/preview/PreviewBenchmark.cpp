// How the preview's audio engine does on this machine's output device:
//   preview_play_to_device       from play() to the first frame coming out of
//                                the device (target: under 100 ms)
//   preview_playhead_offset_10s  after 10 s of playing, the player clock minus
//                                the position being heard (target: within 30 ms)
//   preview_memory_1h_file       resident memory added while a 1-hour file plays
//                                (target: under 50 MB)
// What comes out of the device is recorded back from its monitor (PulseAudio
// gives every output one) with parec, so the first two need PulseAudio;
// scripts/bench.sh starts a private sound server when none runs.
#include "ResidentMemory.h"
#include "platform/audio/FFmpegAudioEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int rate = 44100;
// The marker file is silent for ten seconds, then plays a tone during the
// first half of each second, five times.
constexpr qint64 markerFrame = 10 * rate;
constexpr size_t markerTones = 5;
constexpr qint64 markerEndFrame = markerFrame + qint64(markerTones) * rate;

QElapsedTimer benchClock;

double nowMs()
{
    return double(benchClock.nsecsElapsed()) / 1e6;
}

bool makeFile(const QString& path, const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make %s: %s\n", qPrintable(path),
                     ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Runs the event loop (which feeds the device) until the condition holds or
// the time is up, calling the watcher at every turn.
bool runUntil(const std::function<bool()>& condition, double timeoutMs, const std::function<void()>& watcher = {})
{
    const double deadline = nowMs() + timeoutMs;
    while (!condition()) {
        if (nowMs() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (watcher)
            watcher();
        QThread::usleep(200);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Listens to what the output device plays, through PulseAudio's recorder on
// the device's monitor, and notes when sound first comes after silence.
class DeviceListener
{
public:
    DeviceListener()
    {
        recorder_.setStandardInputFile(QProcess::nullDevice());
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] { read(); });
        // Small pieces, so that the time a piece arrives says when its frames
        // were played.
        recorder_.start("parec", {"--device=@DEFAULT_MONITOR@", "--raw", "--format=float32le", "--channels=1",
                                  QStringLiteral("--rate=%1").arg(rate), "--latency-msec=5"});
    }
    ~DeviceListener()
    {
        recorder_.terminate();
        recorder_.waitForFinished(2000);
    }

    // Whether the recorder runs and has delivered sound (silence included).
    bool isListening() const { return heardAnything_; }
    // Forgets what was heard so far. Sound counts again only after some
    // silence, since sound played before may still be on its way.
    void reset()
    {
        onsetsMs_.clear();
        silentFrames_ = 0;
    }
    // When sound came after silence since reset(), first and later ones.
    std::optional<double> onsetMs() const
    {
        return onsetsMs_.empty() ? std::nullopt : std::optional<double>(onsetsMs_.front());
    }
    const std::vector<double>& onsetsMs() const { return onsetsMs_; }

private:
    void read()
    {
        const double arrived = nowMs();
        pending_ += recorder_.readAllStandardOutput();
        const qsizetype count = pending_.size() / qsizetype(sizeof(float));
        const auto* samples = reinterpret_cast<const float*>(pending_.constData());
        heardAnything_ = heardAnything_ || count > 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (std::fabs(samples[i]) <= 0.05f) {
                ++silentFrames_;
                continue;
            }
            if (silentFrames_ >= rate / 20) {
                // The frame was played as long before the piece arrived as the
                // frames after it in the piece last.
                onsetsMs_.push_back(arrived - double(count - i) * 1000.0 / rate);
            }
            silentFrames_ = 0;
        }
        pending_.remove(0, count * qsizetype(sizeof(float)));
    }

    QProcess recorder_;
    QByteArray pending_;
    bool heardAnything_ = false;
    qint64 silentFrames_ = 0;
    std::vector<double> onsetsMs_;
};

void measureLatencyAndOffset(FFmpegAudioEngine& engine, const QString& marker, DeviceListener& listener)
{
    if (!engine.open(marker))
        return;

    std::vector<double> latencies;
    for (int round = 0; round < 7; ++round) {
        engine.schedule(markerFrame, rate);
        listener.reset();
        runUntil([] { return false; }, 150);
        const double played = nowMs();
        engine.play();
        if (runUntil([&] { return listener.onsetMs().has_value(); }, 2000))
            latencies.push_back(*listener.onsetMs() - played);
        engine.stop();
        runUntil([] { return false; }, 200);
    }
    if (!latencies.empty())
        std::printf("preview_play_to_device: %.1f ms\n", median(latencies));

    // Plays from the start and notes the player clock all along; when each
    // tone of the marker is heard the clock should say its second. The median
    // of those offsets evens out the pieces in which the recorder delivers.
    engine.schedule(0, markerEndFrame);
    listener.reset();
    std::vector<std::pair<double, double>> clockAt;
    engine.play();
    runUntil([&] { return engine.playerTime() >= markerEndFrame; }, 25000,
             [&] { clockAt.emplace_back(nowMs(), double(engine.playerTime()) / rate * 1000.0); });
    engine.stop();
    // Each onset heard is matched with the tone whose second is nearest to
    // what the clock said then.
    std::vector<double> offsets;
    for (const double onset : listener.onsetsMs()) {
        const auto after = std::lower_bound(clockAt.begin(), clockAt.end(), std::pair(onset, 0.0));
        if (after == clockAt.end())
            continue;
        // The clock runs in real time, so it is carried back to the moment of onset.
        const double clockAtOnset = after->second - (after->first - onset);
        const double toneMs = std::round(clockAtOnset / 1000.0) * 1000.0;
        if (toneMs >= double(markerFrame) / rate * 1000.0)
            offsets.push_back(clockAtOnset - toneMs);
    }
    if (offsets.empty()) {
        std::fprintf(stderr, "The marker tones were not heard after 10 s of playing\n");
        return;
    }
    std::printf("preview_playhead_offset_10s: %.1f ms\n", median(offsets));
}

void measureMemory(FFmpegAudioEngine& engine, const QString& longFile)
{
    const double before = residentMiB();
    const std::optional<AudioFileInfo> info = engine.open(longFile);
    if (!info)
        return;
    double most = before;
    const auto watch = [&] { most = std::max(most, residentMiB()); };
    // The start, the middle and the end of the hour.
    for (const qint64 start : {qint64(0), info->lengthFrames / 2, info->lengthFrames - 5 * qint64(info->sampleRate)}) {
        engine.schedule(start, info->lengthFrames - start);
        engine.play();
        runUntil([] { return false; }, 2000, watch);
        engine.stop();
    }
    std::printf("preview_memory_1h_file: %.1f MB\n", most - before);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchClock.start();
    QTemporaryDir folder;
    const QString marker = folder.filePath("marker.wav");
    const QString longFile = folder.filePath("hour.mp3");
    if (!makeFile(marker, {"-f", "lavfi", "-i",
                           QStringLiteral("aevalsrc=exprs='if(gte(n,%1)*lt(mod(n,%2),%2/2),0.5*cos(2*PI*1000*t),0)':s=%2:d=%3")
                               .arg(markerFrame)
                               .arg(rate)
                               .arg(markerEndFrame / rate),
                           "-ac", "2"})
        || !makeFile(longFile, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3600", "-ac", "2",
                                "-c:a", "libmp3lame", "-b:a", "192k"}))
        return 1;

    FFmpegAudioEngine engine;
    QString error;
    if (!engine.start(&error)) {
        std::fprintf(stderr, "No audio output, nothing to measure: %s\n", qPrintable(error));
        return 1;
    }
    // Once through a short range first, so that the sound libraries are
    // loaded before anything is measured.
    if (engine.open(marker)) {
        engine.schedule(0, rate / 10);
        engine.play();
        runUntil([] { return false; }, 300);
        engine.stop();
    }

    {
        DeviceListener listener;
        if (runUntil([&] { return listener.isListening(); }, 3000))
            measureLatencyAndOffset(engine, marker, listener);
        else
            std::fprintf(stderr, "Nothing can be recorded from the output's monitor (parec of PulseAudio's utilities is "
                                 "needed): latency and playhead not measured\n");
    }
    measureMemory(engine, longFile);
    return 0;
}
