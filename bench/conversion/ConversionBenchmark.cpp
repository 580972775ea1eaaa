// How much a conversion run through the tool service costs beyond ffmpeg
// itself, and how reading a long file's waveform compares with ffmpeg's own
// decoding of it. The source files are made with ffmpeg in a temporary folder
// when the benchmark starts.
#include "common/BenchFigures.h"
#include "common/QuietTool.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/ProcessToolRunner.h"
#include "services/tools/WaveformSamples.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using BenchFigures::median;
using BenchFigures::print;

struct Timing
{
    double wall = 0; // seconds
    double cpu = 0;  // seconds of processor time, the tool's and this program's
    double own = 0;  // seconds of processor time of this program alone
};

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall time is what a user waits; processor time shows the same cost without
// what other programs on a busy machine take away, and this program's own
// share is what running a tool through the service adds to the tool.
Timing timingOf(const std::function<void()>& work)
{
    const double ownBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    work();
    const double own = cpuSeconds(RUSAGE_SELF) - ownBefore;
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            own + cpuSeconds(RUSAGE_CHILDREN) - childrenBefore, own};
}

struct Timings
{
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> own;

    void add(const Timing& timing)
    {
        wall.push_back(timing.wall);
        cpu.push_back(timing.cpu);
        own.push_back(timing.own);
    }
};

// Both, run after run, taking turns at going first, so that neither gains from
// what the other left in the caches.
void sideBySide(int runs, const std::function<void()>& one, const std::function<void()>& other)
{
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            one();
            other();
        } else {
            other();
            one();
        }
    }
}

// "<name>_direct_median", "<name>_..._median" and their ratios.
void printComparison(const QString& name, const char* baseline, const Timings& base, const char* measured,
                     const Timings& subject)
{
    const auto line = [&](const QString& suffix, double value, const char* unit) {
        print(qPrintable(name + suffix), value, unit);
    };
    line(QStringLiteral("_%1_median").arg(baseline), median(base.wall), "s");
    line(QStringLiteral("_%1_median").arg(measured), median(subject.wall), "s");
    line(QStringLiteral("_overhead"), median(subject.wall) / median(base.wall), "x");
    line(QStringLiteral("_%1_cpu_median").arg(baseline), median(base.cpu), "s");
    line(QStringLiteral("_%1_cpu_median").arg(measured), median(subject.cpu), "s");
    line(QStringLiteral("_cpu_overhead"), median(subject.cpu) / median(base.cpu), "x");
    line(QStringLiteral("_%1_own_cpu_median").arg(measured), median(subject.own), "s");
}

// ffmpeg started straight from here: no pipes, no ticks, output thrown away.
void runDirectly(const QStringList& arguments)
{
    QuietTool::run(QStringLiteral("ffmpeg"), arguments);
}

// As the program runs a tool: off the main thread, ticks on the main thread,
// whose event loop keeps running meanwhile.
void runOffTheMainThread(const std::function<void()>& work)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    loop.exec();
    watcher.waitForFinished();
}

void makeFile(const QStringList& arguments)
{
    FFMpegService::run(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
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
    const VelkMediaInfo info = FFMpegService::mediaInfo(source);
    const VelkMediaFormat format;
    const QUrl output = QUrl::fromLocalFile(folder.filePath(name + ".mp3"));
    const QStringList arguments = FFMpegService::conversionArguments(source, info, format, output);
    const ToolTick tick = [](double) { return false; };

    Timings direct;
    Timings service;
    const auto runDirect = [&] {
        QFile::remove(output.toLocalFile());
        direct.add(timingOf([&] { runDirectly(arguments); }));
    };
    const auto runService = [&] {
        QFile::remove(output.toLocalFile());
        service.add(timingOf(
            [&] { runOffTheMainThread([&] { FFMpegService::convert(source, info, format, output, tick); }); }));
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
    const auto decodeOnce = [&] { decoding.add(timingOf([&] { runDirectly(decode); })); };
    const auto samplesOnce = [&] {
        reading.add(timingOf(
            [&] { runOffTheMainThread([&] { count = FFMpegService::extractSamples(hour, 1200, tick).size(); }); }));
    };
    sideBySide(runs, decodeOnce, samplesOnce);
    printComparison(QStringLiteral("waveform_1h"), "decode", decoding, "samples", reading);
    print("waveform_1h_sample_count", double(count), "samples", 0);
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
    QFile list(folder.filePath("hour.txt"));
    if (!list.open(QIODevice::WriteOnly))
        qFatal("cannot write the list of parts");
    for (int part = 0; part < 6; ++part)
        list.write("file '" + tenMinutes.toLocalFile().toUtf8() + "'\n");
    list.close();
    const QString hour = folder.filePath("hour.mp3");
    makeFile({"-f", "concat", "-safe", "0", "-i", list.fileName(), "-c", "copy", hour});
    benchmarkWaveform(QUrl::fromLocalFile(hour), 5);
    return 0;
}
