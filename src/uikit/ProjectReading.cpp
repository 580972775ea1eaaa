#include "uikit/ProjectReading.h"

#include "core/PoolTask.h"
#include "services/documents/VelkProjectBase.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

namespace ProjectReading {

namespace {

// One thread, kept by the application: it ends, after the read under way,
// when the application goes.
QThreadPool& readingThread()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("Project reading"));
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

// Let go of by its last holder on whatever thread, a project goes on its own.
void destroyOnItsThread(VelkProjectBase* project)
{
    if (project->thread() == QThread::currentThread())
        delete project;
    else
        project->deleteLater();
}

} // namespace

QFuture<std::shared_ptr<VelkProjectBase>> read(Reader reader, const QUrl& url)
{
    return PoolTask::run(readingThread(), [reader = std::move(reader), url] {
        return std::shared_ptr<VelkProjectBase>(reader(url).release(), destroyOnItsThread);
    });
}

} // namespace ProjectReading
