// A small program that starts one piece of the application's background work
// and then quits at a chosen moment, the way the application does, so that a
// test can watch from outside that the process always ends and leaves no
// child behind.
//
//   halyard_work_at_quit_scenario <work> <moment> <folder> <start record>
//
// The folder holds the stand-ins for ffmpeg and ffprobe, which append their
// process id to the start record when they start, and the files the work
// reads and writes. The moments:
//   loop         the event loop ends while the work is under way;
//   teardown     the same, and the program then spends a while tearing down
//                without an event loop before the application object goes;
//   at-once      the event loop ends at its first turn, the work barely
//                begun, and a while of tearing down follows;
//   destruction  no event loop ever runs: events are served by hand until the
//                work is under way, then the application object is destroyed.
// The program prints "done" when it reaches its end.
#include "app/CutterProjectVM.h"
#include "converter/ConverterServices.h"
#include "converter/ConvertingViewModel.h"
#include "core/PoolTask.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "platform/KeyValueStore.h"
#include "platform/StandardPaths.h"
#include "platform/SystemLog.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/pipeline/VelkImporter.h"
#include "services/tools/FFMpegService.h"
#include "services/tools/ToolDescendantSweep.h"
#include "support/FakeAudioEngine.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/MediaValues.h"
#include "support/RecordingSystemLog.h"
#include "uikit/VelkProjectFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

QString folder;
QString startRecord;
// Work under way that runs no tool.
std::atomic<bool> slowWorkBegun{false};

int startedChildren()
{
    QFile file(startRecord);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

bool workUnderWay()
{
    return slowWorkBegun || startedChildren() > 0;
}

// A target whose items take a while to make off the main thread, without any
// tool: work that may end while the application is being torn down.
class SlowItems final : public QObject, public VelkImportable<QString>
{
public:
    QFuture<QString> createItem(const QUrl& url) override
    {
        return VelkImporter::makeItem(
            this,
            [url] {
                return PoolTask::run([url] {
                    slowWorkBegun = true;
                    QThread::msleep(400);
                    return url.fileName();
                });
            },
            [](const QString& name) { return name; });
    }
};

QUrl fileIn(const QString& name)
{
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}

// A file the stand-ins never read; the program only checks that it is there.
QUrl sourceFile(const QString& name)
{
    QFile file(fileIn(name).toLocalFile());
    if (file.open(QIODevice::WriteOnly))
        file.write("RIFF");
    return fileIn(name);
}

std::shared_ptr<CutterItem> cutterItem()
{
    const std::shared_ptr<CutterItem> item = CutterItem::create(sourceFile("cut.wav"), MediaValues::audio(44100, 10));
    item->addingSegment();
    return item;
}

std::unique_ptr<CutterViewModel> cutterModel(CutterJob& job)
{
    job.setItem(cutterItem());
    CutterViewModel::Services services;
    services.audioEngine = [] { return std::make_unique<FakeAudioEngine>(); };
    auto model = std::make_unique<CutterViewModel>(&job, services);
    model->outDir()->setUrl(fileIn("out"));
    return model;
}

// The objects of one piece of work, made and started on the application's
// thread and destroyed before the application object.
struct Work
{
    std::vector<std::shared_ptr<QObject>> objects;
};

using WorkStarter = std::function<Work()>;

// The background work of the application that runs tools, and an import
// whose items take a while without one. (The reading of the music folder has
// a scenario program of its own.)
const std::map<QString, WorkStarter>& works()
{
    static const std::map<QString, WorkStarter> starters{
        {QStringLiteral("import"),
         [] {
             auto converter = std::make_shared<ConvertingViewModel>(ConverterServices::standard());
             VelkImporter::importURLs({sourceFile("song.wav")}, converter.get());
             return Work{{converter}};
         }},
        {QStringLiteral("slow-item-import"),
         [] {
             auto target = std::make_shared<SlowItems>();
             VelkImporter::importURLs({fileIn("a.wav"), fileIn("b.wav")}, target.get());
             return Work{{target}};
         }},
        {QStringLiteral("conversion"),
         [] {
             auto converter = std::make_shared<ConvertingViewModel>(ConverterServices::standard());
             converter->outDir().setUrl(fileIn("out"));
             converter->mediaList().append(ConvertingItem(sourceFile("song.wav"), MediaValues::audio()));
             converter->mediaList().selectAll();
             converter->convertSelected();
             return Work{{converter}};
         }},
        {QStringLiteral("detection"),
         [] {
             auto job = std::make_shared<CutterJob>();
             std::shared_ptr<CutterViewModel> cutter = cutterModel(*job);
             cutter->detectSilence();
             return Work{{cutter, job}};
         }},
        {QStringLiteral("export"),
         [] {
             auto job = std::make_shared<CutterJob>();
             std::shared_ptr<CutterViewModel> cutter = cutterModel(*job);
             cutter->exportSegments();
             return Work{{cutter, job}};
         }},
        {QStringLiteral("waveform"),
         [] {
             auto job = std::make_shared<CutterJob>();
             job->setItem(cutterItem());
             job->loadData([](float) { return false; });
             return Work{{job}};
         }},
        {QStringLiteral("project-open"),
         [] {
             auto saved = std::make_unique<CutterJob>();
             saved->setItem(cutterItem());
             const QUrl project = fileIn("take.vlkcut");
             VelkProjectFile::write(project, VelkProjectFile::encode(CutterProject(std::move(saved))));
             auto projects = std::make_shared<CutterProjectVM>(QStringLiteral("quit_scenario_projects"),
                                                               QStringLiteral("vlkcut"),
                                                               [] { return std::make_unique<CutterJob>(); });
             projects->openProject(project);
             return Work{{projects}};
         }},
    };
    return starters;
}

// Serves events until the work is under way, for a while at most.
bool serveEventsUntilWorkIsUnderWay()
{
    const QDeadlineTimer limit(30000);
    while (!workUnderWay() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return workUnderWay();
}

int run(int& argc, char** argv, const WorkStarter& start, const QString& moment)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    Work work = start();
    const bool tearsDown = moment == QLatin1String("teardown") || moment == QLatin1String("at-once");
    if (moment == QLatin1String("loop") || moment == QLatin1String("teardown")) {
        auto* poll = new QTimer(app.get());
        QObject::connect(poll, &QTimer::timeout, [] {
            if (workUnderWay())
                QCoreApplication::quit();
        });
        poll->start(10);
        QApplication::exec();
    } else if (moment == QLatin1String("at-once")) {
        QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
        QApplication::exec();
    } else if (moment == QLatin1String("destruction")) {
        if (!serveEventsUntilWorkIsUnderWay()) {
            std::fprintf(stderr, "the work did not begin\n");
            return 1;
        }
    } else {
        std::fprintf(stderr, "unknown moment %s\n", qPrintable(moment));
        return 2;
    }
    // Work that began may end in here, with no event loop to hear of it.
    if (tearsDown)
        QThread::msleep(600);
    work.objects.clear();
    app.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <work> <moment> <folder> <start record>\n", argv[0]);
        return 2;
    }
    // As the application does at start-up.
    ToolDescendantSweep::adoptOrphans();
    const QString workName = QString::fromLocal8Bit(argv[1]);
    const QString moment = QString::fromLocal8Bit(argv[2]);
    folder = QString::fromLocal8Bit(argv[3]);
    startRecord = QString::fromLocal8Bit(argv[4]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Nothing of the scenario reaches the user's settings, log folder or
    // system log.
    InMemoryKeyValueStore settings;
    RecordingSystemLog systemLog;
    KeyValueStore::setStandard(&settings);
    SystemLog::setStandard(&systemLog);
    StandardPaths::setApplicationSupportOverride(QDir(folder).filePath("support"));
    FFMpegService::setToolDirectoryURL(QUrl::fromLocalFile(folder));
    QDir(folder).mkpath("out");

    const auto found = works().find(workName);
    if (found == works().end()) {
        std::fprintf(stderr, "unknown work %s\n", argv[1]);
        return 2;
    }
    const int result = run(argc, argv, found->second, moment);
    SystemLog::setStandard(nullptr);
    KeyValueStore::setStandard(nullptr);
    if (result == 0) {
        std::printf("done\n");
        std::fflush(stdout);
    }
    return result;
}
