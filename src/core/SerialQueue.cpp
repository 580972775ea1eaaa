/*
 * Producers append jobs under the mutex and wake the single worker, which takes them from the
 * front one by one until it is told to stop.
 */
#include "core/SerialQueue.h"

#include <pthread.h>

SerialQueue::SerialQueue(const QString& label)
    : label_(label)
    , thread_([this] { run(); })
{
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == thread_.get_id();
}

void SerialQueue::run()
{
    // Linux allows 15 bytes plus the terminator.
    const QByteArray name = label_.toUtf8().left(15);
    pthread_setname_np(pthread_self(), name.constData());

    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            // Stopping counts only once the queue is empty, so submitted jobs still run.
            if (pending_.empty())
                return; // stopping, and nothing left to do
            job = std::move(pending_.front());
            pending_.pop_front();
        }
        try {
            // Runs without the lock, so a job may call async() itself.
            job();
        } catch (...) {
        }
    }
}
