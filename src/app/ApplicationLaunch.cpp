#include "app/ApplicationLaunch.h"

#include "app/CommandLine.h"
#include "app/ConverterApp.h"
#include "app/InstanceChannel.h"
#include "app/InstanceRole.h"
#include "app/MainWindow.h"
#include "app/ProjectFileHandover.h"
#include "app/TerminationSignals.h"

#include "core/VelkLogger.h"
#include "platform/BuildConfig.h"
#include "services/tools/ToolDescendantSweep.h"
#include "uikit/ProjectReading.h"
#include "uikit/ReadablePlaceholders.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void reportRefused(const QString& programName, const QList<CommandLine::Refusal>& refused)
{
    for (const CommandLine::Refusal& refusal : refused)
        print(stderr, QStringLiteral("%1: %2, not opened: %3\n").arg(programName, refusal.reason, refusal.word));
}

// The files a window did not take, with the reason for each.
QList<CommandLine::Refusal> refusalsOf(const QStringList& files)
{
    QList<CommandLine::Refusal> refused;
    for (const QString& file : files)
        refused.append({file, ProjectFileHandover::refusalReason(file)});
    return refused;
}

// Brings the window to the front for a later start.
void bringForward(QMainWindow& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

// A project read runs on a thread of its own, using Qt and the log, which the
// end of the program takes down. Made just after the application object, this
// is undone once the window and the instance channel have gone and before the
// application object goes: it gives the reads still under way a few seconds.
// A read that hangs longer (a network folder that stopped answering) is noted
// and left behind rather than holding up the end.
class ReadsEndFirst
{
public:
    ReadsEndFirst() = default;
    ReadsEndFirst(const ReadsEndFirst&) = delete;
    ReadsEndFirst& operator=(const ReadsEndFirst&) = delete;
    ~ReadsEndFirst()
    {
        constexpr qint64 limitMs = 3000;
        if (!ProjectReading::letReadsEnd(QDeadlineTimer(limitMs)))
            VelkLogger::shared().warning(QStringLiteral("A project file still being read at the end was left behind."));
    }
};

} // namespace

namespace ApplicationLaunch {

int run(int argc, char** argv, const Options& options)
{
    const QString programName = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("halyard");
    const CommandLine line = CommandLine::parse(argc, argv, QDir::currentPath(), programName);
    switch (line.action) {
    case CommandLine::Action::help:
        print(stdout, CommandLine::helpText(programName));
        return 0;
    case CommandLine::Action::version:
        print(stdout, CommandLine::versionText() + QLatin1Char('\n'));
        return 0;
    case CommandLine::Action::usageError:
        print(stderr, line.error + QLatin1Char('\n'));
        return CommandLine::usageErrorStatus;
    case CommandLine::Action::run:
        break;
    }

    // What a tool run leaves behind comes to this program once its parent has
    // ended, rather than to the system, so that it can be ended too.
    ToolDescendantSweep::adoptOrphans();
    QApplication app(argc, argv);
    // Settings and the application data folder are named after these.
    QApplication::setOrganizationName(QStringLiteral("Halyard"));
    QApplication::setApplicationName(QStringLiteral(HALYARD_APP_NAME));
    QApplication::setApplicationVersion(QStringLiteral(HALYARD_VERSION));
    // The desktop matches the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("halyard"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("halyard")));
    const ReadsEndFirst readsEndFirst;
    const ReadablePlaceholders placeholders;

    // Only projects open; whoever started this hears at once about the rest.
    QStringList projects;
    QList<CommandLine::Refusal> refused = line.refused;
    for (const QString& path : line.files) {
        if (ProjectFileHandover::isProjectFile(path))
            projects.append(path);
        else
            refused.append({path, ProjectFileHandover::refusalReason(path)});
    }
    reportRefused(programName, refused);

    // One window per user: a later start hands its projects over and ends.
    // One that cannot, and may not wait any longer, opens its own window
    // rather than hand a path to anyone else.
    const InstanceRole role = InstanceRole::take(projects);
    if (role.handedOver)
        return 0;

    TerminationSignals terminationSignals;
    ConverterApp shell;
    // After the start-up lines, which begin the log.
    if (!role.aloneBecause.isEmpty())
        VelkLogger::shared().warning(QStringLiteral("A window of its own, not a hand-over: ") + role.aloneBecause);
    MainWindow window(&shell);
    // Ending the program from outside closes the window as its close button
    // does, questions included; the window comes forward to ask them.
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &window, [&window] {
        bringForward(window);
        window.close();
    });
    if (role.channel) {
        QObject::connect(role.channel.get(), &InstanceChannel::filesReceived, &window,
                         [&window, programName](const QStringList& paths) {
                             bringForward(window);
                             reportRefused(programName, refusalsOf(window.openFiles(paths)));
                         });
    }
#ifndef QT_NO_SESSIONMANAGER
    // The end of the session asks what closing the window asks. The session
    // manager wants its answer before this handler returns, and the user's
    // answer comes later, through the event loop (waiting for it here would
    // take a local event loop, with everything else running inside it). So
    // when there is something to ask, this logout is cancelled while the
    // questions are open; once they are answered the window closes, and the
    // program ends, by itself, and the next logout finds nothing to ask.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        const bool mayEnd = window.confirmQuit(mayAsk);
        if (mayAsk)
            manager.release();
        if (!mayEnd) {
            bringForward(window);
            manager.cancel();
        }
    });
#endif

    if (options.beforeShow)
        options.beforeShow(window);
    window.show();
    if (!projects.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, projects] { window.openFiles(projects); });
    }
    return app.exec();
}

} // namespace ApplicationLaunch
