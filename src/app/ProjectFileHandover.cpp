/*
 * Sorts files handed in from outside into projects and refusals, and queues the opening of one
 * project. refusalReason() and openFile() both resolve the argument first and then test the
 * extension of the resolved path, so they agree on what is taken. Nothing is remembered between
 * calls.
 */
#include "app/ProjectFileHandover.h"

#include "app/AppContext.h"
#include "app/LocalFileArgument.h"
#include "core/VelkLogger.h"
#include "cutter/model/CutterProjectType.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ProjectFileHandover {

namespace {

LocalFileArgument::Resolution resolve(const QString& file)
{
    return LocalFileArgument::resolve(file, QDir::currentPath());
}

} // namespace

const QString mimeType = QStringLiteral("application/x-vlkcut");

QString pathExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 does not count: ".vlkcut" gives "", while "a.b.vlkcut" gives "vlkcut".
    return dot > 0 ? name.mid(dot + 1) : QString();
}

bool isProjectFile(const QString& path)
{
    return pathExtension(path) == CutterProjectType::fileExtension;
}

QString refusalReason(const QString& file)
{
    const LocalFileArgument::Resolution resolved = resolve(file);
    if (!resolved.refusal.isEmpty())
        return resolved.refusal;
    return isProjectFile(resolved.path) ? QString() : QStringLiteral("not a Halyard project");
}

bool openFile(const QString& file)
{
    const LocalFileArgument::Resolution resolved = resolve(file);
    if (!resolved.refusal.isEmpty() || !isProjectFile(resolved.path))
        return false;
    const QUrl url = QUrl::fromLocalFile(resolved.path);
    // The controller is looked up when the queued call runs, not now; if there is none by then,
    // nothing opens although true was already returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [url] {
            if (CutterProjectVM* projects = AppContext::shared().projectVM)
                projects->openProject(url);
        },
        Qt::QueuedConnection);
    return true;
}

QStringList openFiles(const QStringList& files)
{
    QStringList refused;
    QStringList projects;
    // An empty reason means a project, so each file lands in exactly one list, and both lists keep
    // the order given.
    for (const QString& file : files)
        (refusalReason(file).isEmpty() ? projects : refused).append(file);
    if (projects.isEmpty())
        return refused;
    if (projects.size() > 1) {
        VelkLogger::shared().info(QStringLiteral("%1 projects were handed over at once; only the last opens: %2")
                                      .arg(projects.size())
                                      .arg(projects.last()));
    }
    openFile(projects.last());
    return refused;
}

} // namespace ProjectFileHandover
