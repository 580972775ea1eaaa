#include "app/ApplicationLaunch.h"

#include "app/CommandLine.h"
#include "app/ConverterApp.h"
#include "app/InstanceChannel.h"
#include "app/MainWindow.h"
#include "app/ProjectFileHandover.h"
#include "app/TerminationSignals.h"

#include "platform/BuildConfig.h"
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

void reportRefused(const QString& programName, const QStringList& refused)
{
    for (const QString& path : refused)
        print(stderr, QStringLiteral("%1: not a Halyard project, not opened: %2\n").arg(programName, path));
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

} // namespace

namespace ApplicationLaunch {

int run(int argc, char** argv, const Options& options)
{
    const QString programName = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("halyard");
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = CommandLine::parse(arguments, QDir::currentPath(), programName);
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

    QApplication app(argc, argv);
    // Settings and the application data folder are named after these.
    QApplication::setOrganizationName(QStringLiteral("Halyard"));
    QApplication::setApplicationName(QStringLiteral(HALYARD_APP_NAME));
    QApplication::setApplicationVersion(QStringLiteral(HALYARD_VERSION));
    // The desktop matches the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("halyard"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("halyard")));
    const ReadablePlaceholders placeholders;

    // Only projects open; whoever started this hears at once about the rest.
    QStringList projects;
    QStringList refused;
    for (const QString& path : line.files)
        (ProjectFileHandover::isProjectFile(path) ? projects : refused).append(path);
    reportRefused(programName, refused);

    // One window per user: a later start hands its projects over and ends.
    const QString serverName = InstanceChannel::defaultServerName();
    if (InstanceChannel::handOver(serverName, projects))
        return 0;
    InstanceChannel channel(serverName);
    // Two starts at the same moment: the one that lost the socket hands over.
    if (!channel.listen() && InstanceChannel::handOver(serverName, projects))
        return 0;

    TerminationSignals terminationSignals;
    ConverterApp shell;
    MainWindow window(&shell);
    // Ending the program from outside closes the window as its close button
    // does, questions included; the window comes forward to ask them.
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &window, [&window] {
        bringForward(window);
        window.close();
    });
    QObject::connect(&channel, &InstanceChannel::filesReceived, &window, [&window, programName](const QStringList& paths) {
        bringForward(window);
        reportRefused(programName, window.openFiles(paths));
    });
#ifndef QT_NO_SESSIONMANAGER
    // The end of the session asks what closing the window asks.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        const bool mayEnd = window.confirmQuit(mayAsk);
        if (mayAsk)
            manager.release();
        if (!mayEnd)
            manager.cancel();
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
