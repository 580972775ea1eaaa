#include "platform/library/TrackDetailsLoader.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <mutex>

namespace {
// A batch goes out when it is this big or this old, so the first rows fill
// quickly and a full library does not flood the main thread with signals.
constexpr qsizetype detailsBatchSize = 64;
constexpr int detailsBatchAgeMs = 100;
} // namespace

struct TrackDetailsLoader::Queue
{
    std::mutex mutex;
    // Front first. A job asked for again is pushed again; the stale copy
    // further back is dropped when it comes up, since it is no longer waiting.
    std::deque<Job> jobs;
    QSet<MusicTrackId> waiting;
    // Taken by a worker, until the result is delivered.
    QSet<MusicTrackId> reading;
    int workers = 0;
    bool cancelled = false;
    QThreadPool pool;
};

TrackDetailsLoader::TrackDetailsLoader(QObject* parent) : QObject(parent), queue_(std::make_unique<Queue>())
{
    queue_->pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

TrackDetailsLoader::~TrackDetailsLoader()
{
    {
        std::lock_guard lock(queue_->mutex);
        queue_->cancelled = true;
        queue_->jobs.clear();
        queue_->waiting.clear();
    }
    queue_->pool.waitForDone();
}

void TrackDetailsLoader::enqueue(const QList<Job>& jobs)
{
    int workersToStart = 0;
    {
        std::lock_guard lock(queue_->mutex);
        if (queue_->cancelled)
            return;
        for (auto job = jobs.crbegin(); job != jobs.crend(); ++job) {
            if (queue_->reading.contains(job->id))
                continue;
            queue_->waiting.insert(job->id);
            queue_->jobs.push_front(*job);
        }
        const int wanted = int(std::min<qsizetype>(queue_->waiting.size(), queue_->pool.maxThreadCount()));
        workersToStart = std::max(0, wanted - queue_->workers);
        queue_->workers += workersToStart;
    }
    for (int i = 0; i < workersToStart; ++i)
        (void)QtConcurrent::run(&queue_->pool, [this] { work(); });
}

void TrackDetailsLoader::work()
{
    QList<LoadedTrackDetails> batch;
    QDeadlineTimer batchDeadline(detailsBatchAgeMs);
    auto send = [this, &batch] {
        if (batch.isEmpty())
            return;
        // Delivered on the loader's thread; the destructor waits for this
        // worker, so the loader is alive here, and events still queued for it
        // are dropped when it goes. The tracks count as being read until their
        // results are delivered, so asking again meanwhile reads nothing twice.
        QMetaObject::invokeMethod(
            this,
            [this, details = std::move(batch)] {
                {
                    std::lock_guard lock(queue_->mutex);
                    for (const LoadedTrackDetails& loadedDetails : details)
                        queue_->reading.remove(loadedDetails.id);
                }
                emit loaded(details);
            },
            Qt::QueuedConnection);
        batch = {};
    };

    for (;;) {
        Job job;
        {
            std::lock_guard lock(queue_->mutex);
            while (!queue_->jobs.empty() && !queue_->waiting.contains(queue_->jobs.front().id))
                queue_->jobs.pop_front();
            if (queue_->cancelled || queue_->jobs.empty()) {
                --queue_->workers;
                break;
            }
            job = std::move(queue_->jobs.front());
            queue_->jobs.pop_front();
            queue_->waiting.remove(job.id);
            queue_->reading.insert(job.id);
        }

        batch.append({job.id, TrackTags::read(job.path)});
        if (batch.size() >= detailsBatchSize || batchDeadline.hasExpired()) {
            send();
            batchDeadline.setRemainingTime(detailsBatchAgeMs);
        }
    }
    // The last batch goes after this worker has left the count, so a caller
    // that sees it may enqueue again and start a fresh worker.
    send();
}
