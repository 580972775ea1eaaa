#include "services/pipeline/VelkImporter.h"

#include "core/FutureError.h"
#include "platform/BookmarkService.h"

#include <algorithm>
#include <atomic>

namespace VelkImporter {

namespace {
std::atomic<int> runningImports{0};
} // namespace

namespace detail {

QThreadPool& threadPool()
{
    // Never destroyed: a pool destroyed at exit would wait for an import that
    // may be blocked on a main thread that no longer runs its event loop.
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setObjectName(QStringLiteral("VelkImporter"));
        return created;
    }();
    return *pool;
}

void taskStarted()
{
    ++runningImports;
}

void taskEnded()
{
    --runningImports;
}

std::exception_ptr unwrapped(const std::exception_ptr& error)
{
    return FutureError::unwrapped(error);
}

std::exception_ptr userCancelled()
{
    return std::make_exception_ptr(VelkError::userCancelled());
}

float progress(qsizetype done, qsizetype count)
{
    return static_cast<float>(done) / static_cast<float>(count);
}

} // namespace detail

int runningImportCount()
{
    return runningImports.load();
}

bool containsFileURL(const QList<QUrl>& urls)
{
    return std::any_of(urls.cbegin(), urls.cend(), &BookmarkService::isAbsoluteLocalFile);
}

QList<QUrl> dropURLs(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    std::copy_if(urls.cbegin(), urls.cend(), std::back_inserter(files), &BookmarkService::isAbsoluteLocalFile);
    return files;
}

} // namespace VelkImporter
