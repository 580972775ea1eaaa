/*
 * Holds the parts of an import that do not depend on the item type: the process-wide count of
 * running imports, the helpers its steps use, and the filters for dropped URLs. Each import raises
 * the count when constructed and lowers it once, when it ends or is destroyed.
 */
#include "services/pipeline/VelkImporter.h"

#include "platform/BookmarkService.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace VelkImporter {

namespace {
std::atomic<int> runningImports{0};
} // namespace

namespace detail {

void importStarted()
{
    ++runningImports;
}

void importEnded()
{
    --runningImports;
}

std::exception_ptr userCancelled()
{
    return std::make_exception_ptr(VelkError::userCancelled());
}

float progress(qsizetype done, qsizetype count)
{
    // importURLs() starts nothing for an empty list, so count is at least 1 here.
    return static_cast<float>(done) / static_cast<float>(count);
}

QList<bool> repeatedURLs(const QList<QUrl>& urls)
{
    QSet<QUrl> met;
    QList<bool> repeated;
    repeated.reserve(urls.size());
    for (const QUrl& url : urls) {
        // Looked up before the insert, so a, b, a gives false, false, true.
        repeated.append(met.contains(url));
        met.insert(url);
    }
    return repeated;
}

} // namespace detail

qsizetype aheadLimit()
{
    return aheadLimitFor(QThread::idealThreadCount());
}

qsizetype aheadLimitFor(int processors)
{
    // One processor gives 2, six give 6 and sixteen give 8.
    return std::clamp(processors, 2, 8);
}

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
