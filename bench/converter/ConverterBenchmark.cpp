// What the converter adds to ffmpeg and ffprobe themselves:
//  - twenty one-minute files converted through the view model with its two
//    slots, against the same twenty ffmpeg commands run two at a time from
//    here as a script would;
//  - a thousand files imported into the converter's screen, against ffprobe
//    run on them one after another, with the longest pause of the screen's
//    event loop meanwhile;
//  - the list's own share of an import: 1,000 and 10,000 files added to the
//    converter's screen with every probe answered at once, in processor time
//    of the main thread, and the longest pause of its event loop;
//  - the resident memory that 500 items with 3000-pixel covers add once
//    listed and once every row has been drawn, against the same items
//    without covers;
//  - how long a background task (the log viewer's load) takes from its start
//    to its end while two conversions run, against the same with none, with
//    the process kept to two processors.
// The files are made with ffmpeg in a temporary folder when it starts; the
// settings, the log and the system log are kept away from the user's.
//
//     halyard_bench_converter [number of files to import, default 1000]
#include "BenchmarkComparison.h"
#include "ResidentMemory.h"
#include "converter/ConverterServices.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "platform/KeyValueStore.h"
#include "platform/StandardPaths.h"
#include "platform/SystemLog.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/pipeline/VelkImporter.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "support/ProcessorPinning.h"
#include "uikit/VelkLoggerVM.h"
#include "uikit/VelkProgressVM.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using BenchmarkComparison::median;
using BenchmarkComparison::print;

// Settings in memory and a silent system log, for this run only.
class MemoryStore final : public KeyValueStore
{
public:
    std::optional<QByteArray> data(const QString& key) const override
    {
        std::lock_guard lock(mutex_);
        const auto found = values_.constFind(key);
        return found == values_.constEnd() ? std::nullopt : std::optional<QByteArray>(*found);
    }
    void setData(const QString& key, const QByteArray& value) override
    {
        std::lock_guard lock(mutex_);
        values_.insert(key, value);
    }
    void remove(const QString& key) override
    {
        std::lock_guard lock(mutex_);
        values_.remove(key);
    }

private:
    mutable std::mutex mutex_;
    QHash<QString, QByteArray> values_;
};

class SilentLog final : public SystemLog
{
public:
    void write(const QString&, const QString&, SystemLogType, const QString&) override {}
};

void makeFile(const QStringList& arguments)
{
    BenchmarkComparison::awaitResult(
        FFMpegService::run(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments));
}

// Copies of one file under numbered names.
QList<QUrl> copies(const QString& original, const QDir& folder, int count, const QString& extension)
{
    QDir().mkpath(folder.path());
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("file %1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(extension));
        if (!QFile::copy(original, path))
            qFatal("cannot copy the source");
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

void processEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// Imports into a fresh view model without taking part in the timing.
std::unique_ptr<ConvertingViewModel> loadedViewModel(const QList<QUrl>& urls, const QString& outputFolder)
{
    auto vm = std::make_unique<ConvertingViewModel>();
    QDir().mkpath(outputFolder);
    vm->outDir().setUrl(QUrl::fromLocalFile(outputFolder));
    VelkImporter::importURLs(urls, vm.get());
    processEventsUntil([&] { return VelkImporter::runningImportCount() == 0; });
    if (vm->mediaList().count() != urls.size())
        qFatal("the import failed");
    return vm;
}

void benchmarkConversions(const QDir& folder, int runs)
{
    const QString minute = folder.filePath("minute.flac");
    makeFile({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60", "-f", "lavfi", "-i",
              "anoisesrc=d=60:c=pink:r=44100:a=0.1", "-filter_complex",
              "[0][1]amix=inputs=2,pan=stereo|c0=c0|c1=c0", "-c:a", "flac", minute});
    const QList<QUrl> sources = copies(minute, QDir(folder.filePath("sources")), 20, QStringLiteral("flac"));
    const VelkMediaInfo info = BenchmarkComparison::awaitResult(FFMpegService::mediaInfo(sources.first()));

    std::vector<double> script;
    std::vector<double> viewModel;
    for (int run = 0; run < runs; ++run) {
        const QDir scriptOut(folder.filePath(QStringLiteral("script-%1").arg(run)));
        QDir().mkpath(scriptOut.path());
        const auto byScript = [&] {
            QElapsedTimer clock;
            clock.start();
            int running = 0;
            for (const QUrl& source : sources) {
                if (running == 2) {
                    BenchmarkComparison::awaitDirect(-1);
                    --running;
                }
                const QUrl output = QUrl::fromLocalFile(scriptOut.filePath(source.fileName() + ".mp3"));
                BenchmarkComparison::startDirectly(QStringLiteral("ffmpeg"),
                                 FFMpegService::conversionArguments(source, info, VelkMediaFormat(), output));
                ++running;
            }
            for (; running > 0; --running)
                BenchmarkComparison::awaitDirect(-1);
            script.push_back(clock.nsecsElapsed() / 1e9);
        };
        const auto byViewModel = [&] {
            auto vm = loadedViewModel(sources, folder.filePath(QStringLiteral("viewmodel-%1").arg(run)));
            vm->mediaList().selectAll();
            QElapsedTimer clock;
            clock.start();
            vm->convertSelected();
            processEventsUntil([&] { return vm->liveRunCount() == 0; });
            viewModel.push_back(clock.nsecsElapsed() / 1e9);
            for (const ConvertingItem& item : vm->mediaList().items()) {
                if (item.isFailed())
                    qFatal("a conversion failed: %s", qPrintable(*item.errorMessage()));
            }
        };
        // Taking turns at going first, so neither gains from the other's caches.
        if (run % 2 == 0) {
            byScript();
            byViewModel();
        } else {
            byViewModel();
            byScript();
        }
    }
    print("conversion_20x60s_script_median", median(script), "s");
    print("conversion_20x60s_viewmodel_median", median(viewModel), "s");
    print("conversion_20x60s_overhead", median(viewModel) / median(script), "x");
}

// The longest pause of the event loop from its making on, seen by a timer
// that beats every 10 ms.
class StallWatch
{
public:
    StallWatch()
    {
        beat_.setInterval(10);
        QObject::connect(&beat_, &QTimer::timeout, [this] { longestMs_ = std::max(longestMs_, sinceBeat_.restart()); });
        sinceBeat_.start();
        beat_.start();
    }
    qint64 longestMs() const { return longestMs_; }

private:
    QTimer beat_;
    QElapsedTimer sinceBeat_;
    qint64 longestMs_ = 0;
};

void benchmarkImport(const QDir& folder, int count)
{
    const QString half = folder.filePath("half.wav");
    makeFile({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=0.5", "-ac", "2", half});
    const QList<QUrl> files = copies(half, QDir(folder.filePath("import")), count, QStringLiteral("wav"));

    // ffprobe as the probe runs it, one file after another.
    QElapsedTimer clock;
    clock.start();
    for (const QUrl& file : files) {
        BenchmarkComparison::runDirectly(QStringLiteral("ffprobe"), {"-err_detect", "ignore_err", "-v", "error", "-of", "json",
                                                   "-show_format", "-show_streams", "-i", file.toLocalFile()});
    }
    const double probing = clock.nsecsElapsed() / 1e9;

    // The same files dropped on the converter's screen.
    ConvertingViewModel vm;
    ConvertingView view(&vm);
    view.resize(1100, 700);
    view.show();
    QCoreApplication::processEvents();

    int progressSteps = 0;
    QObject::connect(vm.progressVM(), &VelkProgressVM::valueChanged, [&] { ++progressSteps; });
    bool sheetHidden = false;
    bool cancelled = false;
    qint64 cancelToHiddenMs = -1;
    QElapsedTimer cancelClock;
    QObject::connect(vm.progressVM(), &VelkProgressVM::valueChanged, [&](float value) {
        // The user gives up on the sheet half way: it goes, the import goes on.
        if (!cancelled && value >= 0.5f) {
            cancelled = true;
            cancelClock.start();
            vm.progressVM()->cancel();
        }
    });
    QObject::connect(vm.progressVM(), &VelkProgressVM::isPresentedChanged, [&](bool presented) {
        if (!presented && cancelled && cancelToHiddenMs < 0)
            cancelToHiddenMs = cancelClock.elapsed();
        sheetHidden = !presented;
    });

    clock.restart();
    const StallWatch stalls;
    VelkImporter::importURLs(files, &vm);
    processEventsUntil([&] { return VelkImporter::runningImportCount() == 0 && sheetHidden; });
    const double importing = clock.nsecsElapsed() / 1e9;
    const qint64 longestStallMs = stalls.longestMs();
    if (vm.mediaList().count() != count)
        qFatal("the import failed");

    const QByteArray name = QByteArray("import_") + QByteArray::number(count) + "_files";
    print(name + "_ffprobe_one_by_one", probing, "s");
    print(name + "_converter", importing, "s");
    print(name + "_overhead", importing / probing, "x");
    print(name + "_cores", double(QThread::idealThreadCount()), "count", 0);
    print(name + "_longest_stall", double(longestStallMs), "ms", 0);
    print(name + "_progress_steps", double(progressSteps), "count", 0);
    print(name + "_cancel_to_sheet_gone", double(cancelToHiddenMs), "ms", 0);
}

// Processor time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct ListImport
{
    double mainThreadSeconds = 0;
    qint64 longestStallMs = 0;
};

// `files` added through the converter's Add path (recent list, importer,
// rows on a shown screen), each probe answered at once with `info`: what the
// list side costs the main thread, without any tool run.
ListImport listSideImport(const QList<QUrl>& files, const VelkMediaInfo& info)
{
    ConverterServices services = ConverterServices::standard();
    services.probe = [info](const QUrl&, const ToolTick&) { return QtFuture::makeReadyFuture(info); };
    ConvertingViewModel vm(services);
    ConvertingView view(&vm);
    view.resize(1100, 700);
    view.show();
    QCoreApplication::processEvents();

    bool sheetHidden = false;
    QObject::connect(vm.progressVM(), &VelkProgressVM::isPresentedChanged,
                     [&](bool presented) { sheetHidden = !presented; });

    const StallWatch stalls;
    const double before = threadCpuSeconds();
    vm.importURLs(files);
    processEventsUntil([&] { return VelkImporter::runningImportCount() == 0 && sheetHidden; });
    const double spent = threadCpuSeconds() - before;
    const qint64 longestStallMs = stalls.longestMs();
    if (vm.mediaList().count() != files.size())
        qFatal("the import failed");
    return ListImport{spent, longestStallMs};
}

void benchmarkListSideImport(const QDir& folder)
{
    const QString half = folder.filePath("half.wav");
    if (!QFile::exists(half))
        makeFile({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=0.5", "-ac", "2", half});
    const VelkMediaInfo info = BenchmarkComparison::awaitResult(FFMpegService::mediaInfo(QUrl::fromLocalFile(half)));
    // Empty files: nothing reads them, the recent list only looks that they
    // are there.
    const QDir many(folder.filePath("many"));
    QDir().mkpath(many.path());
    QList<QUrl> files;
    for (int i = 0; i < 10000; ++i) {
        const QString path = many.filePath(QStringLiteral("file %1.wav").arg(i, 5, 10, QLatin1Char('0')));
        QFile empty(path);
        if (!empty.open(QIODevice::WriteOnly))
            qFatal("cannot make the files");
        files.append(QUrl::fromLocalFile(path));
    }
    // A first small one warms what an import makes once.
    listSideImport(files.first(50), info);
    const ListImport thousand = listSideImport(files.first(1000), info);
    const ListImport tenThousand = listSideImport(files, info);

    print("import_1000_files_main_thread", thousand.mainThreadSeconds, "s");
    print("import_10000_files_main_thread", tenThousand.mainThreadSeconds, "s");
    print("import_10000_files_list_ratio", tenThousand.mainThreadSeconds / thousand.mainThreadSeconds, "x", 2);
    print("import_10000_files_main_thread_per_file", tenThousand.mainThreadSeconds * 1000 / files.size(), "ms");
    print("import_10000_files_longest_stall", double(tenThousand.longestStallMs), "ms", 0);
}

// Resident memory added by `count` items of the probe result given, each
// with its own copy of the cover bytes as an import gives them: once listed,
// and then once every row has been drawn.
struct RowsMemory
{
    double listedMiB = 0;
    double drawnMiB = 0;
};

RowsMemory rowsMemory(const VelkMediaInfo& info, int count)
{
    // What earlier work freed goes back to the system, so it is not taken
    // again unseen.
    malloc_trim(0);
    const double before = residentMiB();
    ConvertingViewModel vm;
    QList<ConvertingItem> items;
    for (int i = 0; i < count; ++i) {
        VelkMediaInfo own = info;
        if (info.artwork)
            own.artwork = QByteArray(info.artwork->constData(), info.artwork->size());
        items.append(ConvertingItem(QUrl::fromLocalFile(QStringLiteral("/music/song %1.mp3").arg(i)), own));
    }
    vm.mediaList().append(items);
    items.clear();
    QCoreApplication::processEvents();
    const double listed = residentMiB();

    ConvertingView view(&vm);
    view.resize(1100, 700);
    view.show();
    QCoreApplication::processEvents();
    ConvertingListView* list = view.listView();
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = view.listModel()->index(row);
        if (list->viewport()->rect().contains(list->visualRect(index)))
            continue;
        list->scrollTo(index, QAbstractItemView::PositionAtTop);
        list->viewport()->grab();
    }
    list->viewport()->grab();
    QCoreApplication::processEvents();
    return RowsMemory{listed - before, residentMiB() - listed};
}

void benchmarkCovers(const QDir& folder, int count)
{
    // A song with a 3000-pixel cover, probed as the converter probes what it
    // imports.
    const QString cover = folder.filePath("cover.jpg");
    makeFile({"-f", "lavfi", "-i", "mandelbrot=s=3000x3000", "-frames:v", "1", cover});
    const QString song = folder.filePath("covered.mp3");
    makeFile({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-i", cover, "-map", "0",
              "-map", "1", "-c:v", "copy", "-disposition:v", "attached_pic", song});
    const VelkMediaInfo covered
        = BenchmarkComparison::awaitResult(ConverterServices::standard().probe(QUrl::fromLocalFile(song), {}));
    if (!covered.artwork)
        qFatal("the cover was not found");
    VelkMediaInfo plain = covered;
    plain.artwork.reset();

    // Fonts, symbols and the screen's buffers are made once, by a few rows.
    rowsMemory(covered, 20);
    const RowsMemory withCovers = rowsMemory(covered, count);
    const RowsMemory withoutCovers = rowsMemory(plain, count);

    const QByteArray name = QByteArray("rows_") + QByteArray::number(count);
    print(name + "_without_covers_listed_growth", withoutCovers.listedMiB, "MiB", 1);
    print(name + "_with_3000px_covers_listed_growth", withCovers.listedMiB, "MiB", 1);
    print(name + "_without_covers_drawn_growth", withoutCovers.drawnMiB, "MiB", 1);
    print(name + "_with_3000px_covers_drawn_growth", withCovers.drawnMiB, "MiB", 1);
    print("cover_3000px_kept_bytes", double(covered.artwork->size()) / 1024.0, "KiB", 1);
}

// From the start of the log viewer's load to its end, seen on the main
// thread, in milliseconds.
double backgroundTaskLatency()
{
    VelkLoggerVM log([] { return std::optional<QString>(QStringLiteral("a line of the log")); });
    QElapsedTimer clock;
    clock.start();
    log.loadLog();
    processEventsUntil([&] { return !log.isLoading(); });
    return clock.nsecsElapsed() / 1e6;
}

void benchmarkBackgroundLatency(const QDir& folder)
{
    if (halyard::test::pinToProcessors(2) != 2)
        qFatal("the benchmark could not be kept to two processors");
    const QList<QUrl> sources = copies(folder.filePath("minute.flac"), QDir(folder.filePath("busy")), 2,
                                       QStringLiteral("flac"));

    std::vector<double> idle;
    for (int i = 0; i < 20; ++i)
        idle.push_back(backgroundTaskLatency());

    auto vm = loadedViewModel(sources, folder.filePath(QStringLiteral("busy-out")));
    vm->mediaList().selectAll();
    vm->convertSelected();
    const auto bothConverting = [&] {
        const QList<ConvertingItem> items = vm->mediaList().items();
        return std::all_of(items.begin(), items.end(),
                           [](const ConvertingItem& item) { return item.state() == VelkTaskState::processing; });
    };
    processEventsUntil(bothConverting);
    std::vector<double> busy;
    while (bothConverting()) {
        busy.push_back(backgroundTaskLatency());
        QElapsedTimer pause;
        pause.start();
        processEventsUntil([&] { return pause.elapsed() >= 100; });
    }
    processEventsUntil([&] { return vm->liveRunCount() == 0; });
    if (busy.empty())
        qFatal("the conversions ended before any task was timed");

    print("background_task_latency_idle", median(idle), "ms", 1);
    print("background_task_latency_two_conversions", median(busy), "ms", 1);
    print("background_task_latency_two_conversions_max", *std::max_element(busy.begin(), busy.end()), "ms", 1);
    print("background_task_latency_two_conversions_samples", double(busy.size()), "count", 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int importCount = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;

    QTemporaryDir temp;
    if (!temp.isValid())
        qFatal("no temporary folder");
    MemoryStore store;
    SilentLog log;
    KeyValueStore::setStandard(&store);
    SystemLog::setStandard(&log);
    StandardPaths::setApplicationSupportOverride(QDir(temp.path()).filePath("support"));

    const QDir folder(temp.path());
    benchmarkConversions(folder, 3);
    benchmarkImport(folder, importCount);
    benchmarkListSideImport(folder);
    benchmarkCovers(folder, 500);
    // Last: the process stays on two processors from here on.
    benchmarkBackgroundLatency(folder);

    KeyValueStore::setStandard(nullptr);
    SystemLog::setStandard(nullptr);
    return 0;
}
