// What the cutter costs beyond the tools it runs, on a one-hour MP3 with a
// two-second silence every 30 seconds:
//   cutter_open_1h      opening the file (probe and waveform) through the view
//                       model against the cutter's commands of old, ffprobe
//                       and one ffmpeg resampling the whole file to 1200 Hz
//                       into a raw file (target: at most 0.5 x on 8 cores)
//   cutter_detect_1h    silence detection against ffmpeg's silencedetect alone
//                       (target: at most 1.05 x)
//   cutter_export_20    exporting 20 ten-second segments, one file each,
//                       against the same 20 ffmpeg commands one after another
//                       (target: at most 1.05 x)
// The other commands run by hand are the very ones the cutter ran, recorded
// on a first run. On a busy machine the wall and processor times of the tools
// themselves vary from run to run by more than these targets; the
// "_own_cpu_overhead" lines give what the cutter adds of its own. The
// preview's figures are in the preview benchmark.
#include "BenchmarkComparison.h"
#include "cutter/model/CutterViewModel.h"
#include "platform/audio/FFmpegAudioEngine.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/tools/FFMpegService.h"
#include "uikit/VelkProgressVM.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using namespace BenchmarkComparison;

struct Command
{
    QString tool;
    QStringList arguments;
};

// Passes every run on to the real tools and writes down what was run.
class RecordingRunner final : public ToolRunner
{
public:
    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        {
            const std::lock_guard lock(mutex_);
            commands_.push_back({tool, arguments});
        }
        return FFMpegService::processRunner().start(tool, arguments, tick);
    }

    std::vector<Command> commands() const
    {
        const std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Command> commands_;
};

// A view model on the job as the shell makes one; the preview plays on no
// device, so the benchmark never holds the machine's output.
std::unique_ptr<CutterViewModel> modelFor(CutterJob& job, ToolRunner* runner = nullptr)
{
    CutterViewModel::Services services;
    services.toolRunner = runner;
    services.audioEngine = [] { return std::make_unique<FFmpegAudioEngine>(FFmpegAudioEngine::Output::none); };
    return std::make_unique<CutterViewModel>(&job, services);
}

// Starts the work and runs the event loop until the progress sheet closes.
void untilTheSheetCloses(CutterViewModel& vm, const std::function<void()>& start)
{
    QEventLoop loop;
    const QMetaObject::Connection connection =
        QObject::connect(vm.progressVM(), &VelkProgressVM::isPresentedChanged, &loop, [&](bool presented) {
            if (!presented)
                loop.quit();
        });
    start();
    loop.exec();
    QObject::disconnect(connection);
}

void runCommands(const std::vector<Command>& commands)
{
    for (const Command& command : commands)
        runDirectly(command.tool, command.arguments);
}

// The waveform's raw file, which the cutter reads and deletes and a run by
// hand leaves behind.
void removeRawFiles(const std::vector<Command>& commands)
{
    for (const Command& command : commands) {
        for (const QString& argument : command.arguments) {
            if (argument.endsWith(QLatin1String(".raw")))
                QFile::remove(argument.startsWith(QLatin1String("file:")) ? argument.mid(5) : argument);
        }
    }
}

void emptyFolder(const QString& path)
{
    QDir folder(path);
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
}

// The recorded probe, then the waveform as the cutter once read it: one
// ffmpeg resampling the whole file to 1200 values a second into a raw file.
std::vector<Command> oldWaveformCommands(const std::vector<Command>& recorded, const QUrl& file)
{
    std::vector<Command> commands;
    std::copy_if(recorded.cbegin(), recorded.cend(), std::back_inserter(commands),
                 [](const Command& command) { return command.tool == QLatin1String("ffprobe"); });
    const QString raw = QDir(QDir::tempPath()).filePath(QStringLiteral("cutter_samples_bench.raw"));
    commands.push_back({QStringLiteral("ffmpeg"),
                        FFMpegService::commonInputArguments()
                            + QStringList{"-i", "file:" + file.toLocalFile(), "-af",
                                          "aresample=1200:filter_size=2:phase_shift=4", "-f", "s16le", "-acodec",
                                          "pcm_s16le", "-ac", "1", "-ar", "1200", "file:" + raw, "-y"}});
    return commands;
}

std::shared_ptr<CutterItem> benchmarkOpening(const QUrl& hour, int runs)
{
    RecordingRunner recorder;
    CutterJob recorded;
    {
        const auto vm = modelFor(recorded, &recorder);
        untilTheSheetCloses(*vm, [&] { vm->importURLs({hour}); });
    }
    if (!recorded.item())
        qFatal("the cutter could not open the hour-long file");
    std::vector<Command> commands = oldWaveformCommands(recorder.commands(), hour);

    Timings direct;
    Timings cutter;
    sideBySide(
        runs,
        [&] {
            direct.add(timingOf([&] { runCommands(commands); }));
            removeRawFiles(commands);
        },
        [&] {
            CutterJob job;
            const auto vm = modelFor(job);
            cutter.add(timingOf([&] { untilTheSheetCloses(*vm, [&] { vm->importURLs({hour}); }); }));
            if (!job.item())
                qFatal("the cutter could not open the hour-long file");
        });
    printComparison(QStringLiteral("cutter_open_1h"), "direct", direct, "cutter", cutter);
    print("cutter_open_1h_tool_runs", double(commands.size()), "runs", 0);
    return recorded.item();
}

void benchmarkDetection(const std::shared_ptr<CutterItem>& item, int runs)
{
    CutterJob job;
    job.setItem(item);
    const CutterSegmentList original = item->segments();
    RecordingRunner recorder;
    {
        const auto vm = modelFor(job, &recorder);
        untilTheSheetCloses(*vm, [&] { vm->detectSilence(); });
    }
    print("cutter_detect_1h_segments", double(item->segments().size() - original.size()), "segments", 0);
    item->replacingSegments(original);
    const std::vector<Command> commands = recorder.commands();

    const auto vm = modelFor(job);
    Timings direct;
    Timings cutter;
    sideBySide(
        runs, [&] { direct.add(timingOf([&] { runCommands(commands); })); },
        [&] {
            cutter.add(timingOf([&] { untilTheSheetCloses(*vm, [&] { vm->detectSilence(); }); }));
            item->replacingSegments(original);
        });
    printComparison(QStringLiteral("cutter_detect_1h"), "silencedetect", direct, "cutter", cutter);
}

void benchmarkExport(const std::shared_ptr<CutterItem>& item, const QString& outFolder, int runs)
{
    CutterSegmentList segments;
    for (int i = 0; i < 20; ++i)
        segments.append(CutterSegment::create(QStringLiteral("Part %1").arg(i + 1), i * 180.0 + 3, i * 180.0 + 13));
    item->replacingSegments(segments);
    CutterJob job;
    job.setItem(item);

    const auto exportOnce = [&](CutterViewModel& vm) {
        vm.setPresentedExportSuccess(false);
        untilTheSheetCloses(vm, [&] { vm.exportSegments(); });
        if (!vm.isPresentedExportSuccess())
            qFatal("the export failed: %s", qPrintable(vm.exportFailureError()));
    };

    RecordingRunner recorder;
    {
        const auto vm = modelFor(job, &recorder);
        vm->outDir()->setUrl(QUrl::fromLocalFile(outFolder));
        exportOnce(*vm);
    }
    const std::vector<Command> commands = recorder.commands();

    const auto vm = modelFor(job);
    Timings direct;
    Timings cutter;
    sideBySide(
        runs,
        [&] {
            emptyFolder(outFolder);
            direct.add(timingOf([&] { runCommands(commands); }));
        },
        [&] {
            emptyFolder(outFolder);
            cutter.add(timingOf([&] { exportOnce(*vm); }));
        });
    printComparison(QStringLiteral("cutter_export_20"), "direct", direct, "cutter", cutter);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    if (!temp.isValid())
        qFatal("no temporary folder");
    const QDir folder(temp.path());

    const QString hour = makeHourWithSilences(folder.path());

    const std::shared_ptr<CutterItem> item = benchmarkOpening(QUrl::fromLocalFile(hour), 7);
    benchmarkDetection(item, 7);
    const QString out = folder.filePath("out");
    QDir().mkpath(out);
    benchmarkExport(item, out, 5);
    return 0;
}
