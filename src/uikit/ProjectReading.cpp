#include "uikit/ProjectReading.h"

#include "core/PoolTask.h"
#include "services/documents/VelkProjectBase.h"

#include <QCoreApplication>
#include <QPointer>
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

} // namespace

QFuture<std::shared_ptr<VelkProjectBase>> read(Reader reader, const QUrl& url)
{
    return PoolTask::run(readingThread(), [reader = std::move(reader), url] { return reader(url); });
}

} // namespace ProjectReading
