#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

// A queue of jobs run one after another, in submission order, on one thread
// of its own. State that only the queue's jobs touch needs no lock.
class SerialQueue
{
public:
    // The label names the worker thread (the system shows its first 15 bytes).
    explicit SerialQueue(const QString& label);
    // Runs every job already submitted, then ends the thread. Must not be
    // called from one of the queue's own jobs.
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return label_; }

    // Queues the job and returns at once. A job that throws is abandoned
    // quietly: one failing job must not end the queue for every later one.
    void async(std::function<void()> job);

    // Queues the job behind everything submitted before, waits for it and
    // hands back its result or rethrows its exception. Called from one of the
    // queue's own jobs it runs the job directly, since waiting would never end.
    template <typename Function>
    auto sync(Function&& function) -> std::invoke_result_t<Function&>;

    // True on the queue's own thread.
    bool isCurrent() const;

private:
    void run();

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> pending_;
    bool stopping_ = false;
    // Last, so the thread starts when everything it uses exists.
    std::thread thread_;
};

template <typename Function>
auto SerialQueue::sync(Function&& function) -> std::invoke_result_t<Function&>
{
    using Result = std::invoke_result_t<Function&>;
    if (isCurrent())
        return function();
    std::packaged_task<Result()> task([&function]() -> Result { return function(); });
    std::future<Result> result = task.get_future();
    async([&task] { task(); });
    return result.get();
}
