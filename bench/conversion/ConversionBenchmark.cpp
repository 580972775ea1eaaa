// How much a conversion run through the tool service costs beyond ffmpeg
// itself, and how reading a long file's waveform compares with ffmpeg's own
// decoding of it. The source files are made with ffmpeg in a temporary folder
// when the benchmark starts.
#include "BenchmarkComparison.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/WaveformSamples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <functional>

namespace {

using namespace BenchmarkComparison;

void makeFile(const QStringList& arguments)
{
    awaitResult(FFMpegService::run(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments));
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Converts the source to MP3 with the default format, alternating a direct
// ffmpeg run and a run through the service, and prints the medians.
QUrl benchmarkConversion(const QString& name, const QUrl& source, const QDir& folder, int runs)
{
    const VelkMediaInfo info = awaitResult(FFMpegService::mediaInfo(source));
    const VelkMediaFormat format;
    const QUrl output = QUrl::fromLocalFile(folder.filePath(name + ".mp3"));
    const QStringList arguments = FFMpegService::conversionArguments(source, info, format, output);
    const ToolTick tick = [](double) { return false; };

    Timings direct;
    Timings service;
    const auto runDirect = [&] {
        QFile::remove(output.toLocalFile());
        direct.add(timingOf([&] { runDirectly(QStringLiteral("ffmpeg"), arguments); }));
    };
    const auto runService = [&] {
        QFile::remove(output.toLocalFile());
        service.add(timingOf([&] { awaitResult(FFMpegService::convert(source, info, format, output, tick)); }));
    };
    sideBySide(runs, runDirect, runService);
    printComparison(name, "direct", direct, "service", service);
    return output;
}

void benchmarkWaveform(const QUrl& hour, int runs)
{
    const QStringList decode{"-v", "error", "-i", "file:" + hour.toLocalFile(), "-f", "null", "-"};
    const ToolTick tick = [](double) { return false; };
    const long before = peakResidentKiB();
    Timings decoding;
    Timings reading;
    qsizetype count = 0;
    const auto decodeOnce = [&] { decoding.add(timingOf([&] { runDirectly(QStringLiteral("ffmpeg"), decode); })); };
    // Read as the cutter reads it, with the duration its probe found.
    const double duration = awaitResult(FFMpegService::mediaInfo(hour)).format.duration;
    // The longest pause of the main thread's event loop while the values are
    // made there from the pipes.
    QElapsedTimer sinceTurn;
    qint64 longestStallMs = 0;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longestStallMs = std::max(longestStallMs, sinceTurn.restart()); });
    const auto samplesOnce = [&] {
        sinceTurn.start();
        heartbeat.start();
        const auto stopBeating = qScopeGuard([&] { heartbeat.stop(); });
        reading.add(timingOf([&] {
            count = awaitResult(FFMpegService::extractSamples(hour, 1200, tick, FFMpegService::processRunner(), duration))
                        .size();
        }));
    };
    sideBySide(runs, decodeOnce, samplesOnce);
    printComparison(QStringLiteral("waveform_1h"), "decode", decoding, "samples", reading);
    print("waveform_1h_sample_count", double(count), "samples", 0);
    print("waveform_1h_longest_stall", double(longestStallMs), "ms", 0);
    print("waveform_1h_cores", double(QThread::idealThreadCount()), "count", 0);
    print("waveform_1h_samples_size", count * sizeof(float) / 1048576.0, "MiB", 1);
    print("waveform_rss_before", before / 1024.0, "MiB", 1);
    print("waveform_peak_rss", peakResidentKiB() / 1024.0, "MiB", 1);
    print("waveform_peak_rss_growth", (peakResidentKiB() - before) / 1024.0, "MiB", 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    if (!temp.isValid())
        qFatal("no temporary folder");
    const QDir folder(temp.path());

    // A tone under pink noise, so the encoder has real work.
    const auto source = [&](const QString& name, int seconds) {
        const QString path = folder.filePath(name);
        makeFile({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds),
                  "-f", "lavfi", "-i", QStringLiteral("anoisesrc=d=%1:c=pink:r=44100:a=0.1").arg(seconds),
                  "-filter_complex", "[0][1]amix=inputs=2,pan=stereo|c0=c0|c1=c0", "-c:a", "flac", path});
        return QUrl::fromLocalFile(path);
    };

    benchmarkConversion(QStringLiteral("conversion_60s"), source(QStringLiteral("minute.flac"), 60), folder, 9);
    const QUrl tenMinutes =
        benchmarkConversion(QStringLiteral("conversion_10min"), source(QStringLiteral("ten.flac"), 600), folder, 5);

    // An hour of MP3: six copies of the ten minutes, joined without re-encoding.
    const QString hour = folder.filePath("hour.mp3");
    joinCopies(tenMinutes.toLocalFile(), 6, hour);
    benchmarkWaveform(QUrl::fromLocalFile(hour), 5);
    return 0;
}
