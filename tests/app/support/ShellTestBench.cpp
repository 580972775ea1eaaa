/*
 * Puts the application and its window on fakes that the fixture owns, feeds them files,
 * conversions and cutter exports, and takes it all down in a fixed order. The services handed to
 * the application capture the fixture and point at its members, so the window and the application
 * must go before those do. makeApp() has to come before makeWindow() and before the helpers that
 * reach through app, which use it unchecked.
 */
#include "app/support/ShellTestBench.h"

#include "app/AppContext.h"
#include "app/CutterVMHolder.h"
#include "core/Bundle.h"
#include "converter/ConvertItemVM.h"
#include "converter/ConvertingItem.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterExportRuns.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "services/documents/VelkOutputFolder.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QTimer>

ShellTestBench::ShellTestBench()
{
    halyard::test::settingsStore().clear();
    halyard::test::systemLog().clear();
    EXPECT_TRUE(folder.isValid());
}

ShellTestBench::~ShellTestBench()
{
    // The window goes before the application it was given a pointer to. Releasing the runner then
    // lets an export that a test left on hold come to its end, without which the wait below could
    // not succeed.
    window.reset();
    app.reset();
    cutterRunner.release();
    EXPECT_TRUE(halyard::test::waitUntil([&] {
        return cutterRunner.isQuiet() && QThreadPool::globalInstance()->activeThreadCount() == 0;
    }));
    // Handles what the ended runs have queued while the fixture's members still exist.
    settle();
    // This flag is shared by the whole process and would carry over into the next test.
    AppContext::shared().isCutterTab = false;
}

ConverterApp::Services ShellTestBench::fakeServices()
{
    ConverterApp::Services services;
    // The members are read when the application asks for its converter, so an application made
    // after startOver() gets the new conversion tool.
    services.makeConverter = [this](QObject* parent) {
        ConverterServices converter;
        converter.tool = conversions;
        converter.slotPool = slotPool;
        converter.scheduleSlotRetry = retryClock.scheduler();
        converter.probe = [](const QUrl&, const ToolTick&) -> QFuture<VelkMediaInfo> {
            ADD_FAILURE() << "no probe expected";
            return {};
        };
        return new ConvertingViewModel(std::move(converter), parent);
    };
    services.cutter.toolRunner = &cutterRunner;
    services.cutter.audioEngine = [this] {
        auto engine = std::make_unique<FakeAudioEngine>();
        // The caller owns the engine. The list keeps a bare pointer, good only as long as that
        // owner lives.
        engines.push_back(engine.get());
        return engine;
    };
    return services;
}

ConverterApp& ShellTestBench::makeApp(ConverterApp::Services services)
{
    // Services without makeConverter count as not given and are replaced whole, so a test that
    // changes a single service starts from fakeServices().
    if (!services.makeConverter)
        services = fakeServices();
    app = std::make_unique<ConverterApp>(std::move(services));
    return *app;
}

MainWindow& ShellTestBench::makeWindow()
{
    window = std::make_unique<MainWindow>(app.get(), &prompter);
    window->show();
    settle();
    return *window;
}

MainWindow& ShellTestBench::start()
{
    makeApp();
    return makeWindow();
}

void ShellTestBench::startOver()
{
    window.reset();
    app.reset();
    conversions = std::make_shared<FakeConversionTool>();
    // Assigned in place: the prompter's address, which makeWindow() passes on, stays the same. The
    // slot pool, the retry clock, the cutter runner and the folder carry over.
    prompter = ScriptedClosePrompter();
}

CutterViewModel& ShellTestBench::cutter() const
{
    return *app->cutterVMHolder()->vm();
}

QUrl ShellTestBench::file(const QString& name)
{
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    // An existing file keeps its content; a new one gets four bytes. projectFile() below writes
    // its file anew at each call.
    if (!file.exists()) {
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    return QUrl::fromLocalFile(path);
}

QUrl ShellTestBench::projectFile(const QString& name)
{
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"document", QJsonObject{}}}).toJson());
    return QUrl::fromLocalFile(path);
}

// The fake engine is told the same length as the media info: the default 10 seconds make 441000
// frames at 44100 a second.
std::shared_ptr<CutterItem> ShellTestBench::openItem(const QString& name, double seconds)
{
    VelkMediaInfo info;
    info.format.duration = seconds;
    const QUrl url = file(name);
    const std::shared_ptr<CutterItem> item = CutterItem::create(url, info);
    item->addingSegment();
    job().setItem(item);
    job().markSaved();
    // The engine of the current view model: those before it are gone.
    if (!engines.empty())
        engines.back()->addFile(url.toLocalFile(), {44100, qint64(seconds * 44100), 2});
    return item;
}

ConvertingItem ShellTestBench::startConversion(const QString& name)
{
    ConvertingViewModel& converter = *app->convertingVM();
    // The folder must be set before the start, which otherwise only shows an alert.
    converter.outDir().setUrl(QUrl::fromLocalFile(folder.path()));
    VelkMediaInfo info;
    info.format.duration = 60;
    const ConvertingItem item(file(name), info, VelkMediaFormat());
    converter.mediaList().append(item);
    converter.convertItemVM(item)->start();
    return item;
}

void ShellTestBench::tickConversions()
{
    // The count is read afresh each round, so a conversion that begins because an earlier one
    // ended gets its tick too.
    for (size_t i = 0; i < conversions->requestCount(); ++i)
        conversions->tick(i, 0.2);
}

void ShellTestBench::startCutterExport(const QString& outputFolder)
{
    if (!job().item())
        openItem();
    const QString output = outputFolder.isEmpty() ? folder.path() : outputFolder;
    EXPECT_TRUE(QDir().mkpath(output));
    cutter().outDir()->setUrl(QUrl::fromLocalFile(output));
    // Earlier runs stay counted, so the wait is for one more: after 2 calls it waits for the
    // third. The hold is set before the export starts, or the run could end first.
    const size_t calls = cutterRunner.calls().size();
    cutterRunner.thenHold();
    cutter().exportSegments();
    EXPECT_TRUE(halyard::test::waitUntil(
        [&] { return cutterRunner.calls().size() == calls + 1 && cutterRunner.holding() > 0; }));
}

QString ShellTestBench::appTitle()
{
    return Bundle::main().appName();
}

QString ShellTestBench::cutterTitle(const QString& projectTitle)
{
    // Qt keeps the "[*]" placeholder in windowTitle() and shows it as an asterisk or nothing, by
    // the window's modified state.
    return appTitle() + QStringLiteral(" - ") + projectTitle + QStringLiteral("[*]");
}

void ShellTestBench::settle()
{
    // Handling an event can queue another, hence several rounds. Deferred deletions are asked for
    // by type because Qt leaves them pending outside a running event loop.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool ShellTestBench::timersKeepFiring()
{
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);
    return halyard::test::waitUntil([&ticks] { return ticks >= 3; });
}
