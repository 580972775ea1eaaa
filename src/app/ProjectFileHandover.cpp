#include "app/ProjectFileHandover.h"

#include "app/AppContext.h"
#include "app/RecentDocuments.h"
#include "cutter/model/CutterProjectType.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace ProjectFileHandover {

const QString mimeType = QStringLiteral("application/x-vlkcut");

QString pathExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

bool isProjectFile(const QString& path)
{
    return pathExtension(path) == CutterProjectType::fileExtension;
}

bool openFile(const QString& path)
{
    if (!isProjectFile(path))
        return false;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [url] {
            if (CutterProjectVM* projects = AppContext::shared().projectVM)
                projects->openProject(url);
        },
        Qt::QueuedConnection);
    // Noted even when the open is later cancelled or fails.
    RecentDocuments::standard().add(url, mimeType);
    return true;
}

} // namespace ProjectFileHandover
