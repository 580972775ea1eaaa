#pragma once

#include "core/VelkError.h"
#include "platform/MainThread.h"
#include "services/pipeline/VelkImportable.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// A view model that can receive imports: a QObject, so that the import can
// notice when it is destroyed, implementing VelkImportable for its items.
template <typename Target>
concept VelkImportTarget = std::derived_from<Target, QObject> && requires { typename Target::Item; }
    && std::derived_from<Target, VelkImportable<typename Target::Item>>;

// Turns lists of files into a tool's items, one file after another, in a task
// of its own, calling the target's hooks on the main thread:
//
//   setCancelled(false), onImportStart()
//   for each file i of n, in order:
//       isCancelled() true -> onImportComplete(items so far, VelkError::userCancelled) and stop
//       onSingleBegin(url); when it gives no item, createItem(url) and wait for
//           the item off the main thread; an error -> onImportComplete(items so
//           far, that error) and stop (onSingleEnd is not called for this file)
//       onSingleEnd(item), then onImportProgress((i + 1) / n)
//   onImportComplete(all items, no error)
//
// Items that onSingleBegin() returned count like new ones. Cancellation is
// looked at between files only. Imports are not serialised: two imports into
// one target interleave their hooks, and the second clears a stop that was
// meant for the first.
//
// An import whose target is destroyed stops at its next step without touching
// it again, and never calls onImportComplete().
namespace VelkImporter {

namespace detail {

// Import tasks run on a pool of their own: they spend their time waiting for
// work (probes) on the global pool, and must never take its threads from it.
QThreadPool& threadPool();
void taskStarted();
void taskEnded();
// The error a future ended with, as the code that failed threw it: QtConcurrent
// wraps exceptions that are not QExceptions in QUnhandledException.
std::exception_ptr unwrapped(const std::exception_ptr& error);
std::exception_ptr userCancelled();
// (done / count), both as 32-bit floats first.
float progress(qsizetype done, qsizetype count);

template <typename Item>
class ImportTask
{
public:
    ImportTask(QList<QUrl> urls, QObject* object, VelkImportable<Item>* target)
        : urls_(std::move(urls))
        , guard_(object)
        , target_(target)
    {
    }

    void run()
    {
        try {
            runSteps();
        } catch (...) {
            // A hook threw: the import ends with that error, like a failed file.
            if (!completed_) {
                const std::exception_ptr error = unwrapped(std::current_exception());
                try {
                    complete(error);
                } catch (...) {
                }
            }
        }
    }

private:
    void runSteps()
    {
        const bool alive = onTarget([](VelkImportable<Item>& target) {
            target.setCancelled(false);
            target.onImportStart();
        });
        if (!alive)
            return;

        const qsizetype count = urls_.size();
        for (qsizetype i = 0; i < count; ++i) {
            const QUrl& url = urls_.at(i);
            bool cancelled = false;
            std::optional<Item> item;
            std::optional<QFuture<Item>> pending;
            std::exception_ptr error;
            const bool begun = onTarget([&](VelkImportable<Item>& target) {
                if (target.isCancelled()) {
                    cancelled = true;
                    return;
                }
                item = target.onSingleBegin(url);
                if (item)
                    return;
                try {
                    pending = target.createItem(url);
                } catch (...) {
                    error = unwrapped(std::current_exception());
                }
            });
            if (!begun)
                return;
            if (cancelled) {
                complete(userCancelled());
                return;
            }
            if (pending)
                awaitItem(*pending, item, error);
            if (error) {
                complete(error);
                return;
            }
            const bool ended = onTarget([&](VelkImportable<Item>& target) {
                target.onSingleEnd(*item);
                items_.append(*item);
                target.onImportProgress(progress(i + 1, count));
            });
            if (!ended)
                return;
        }
        complete(nullptr);
    }

    // Blocks this task's thread until the item is made. A future cancelled
    // without an error counts as a stop.
    static void awaitItem(QFuture<Item> future, std::optional<Item>& item, std::exception_ptr& error)
    {
        try {
            future.waitForFinished();
            if (future.isCanceled() || future.resultCount() < 1)
                error = userCancelled();
            else
                item = future.result();
        } catch (...) {
            error = unwrapped(std::current_exception());
        }
    }

    void complete(const std::exception_ptr& error)
    {
        completed_ = true;
        onTarget([&](VelkImportable<Item>& target) { target.onImportComplete(items_, error); });
    }

    // Runs the step on the main thread while the target lives; false when it
    // is gone. The guard is read on the main thread, where the target is
    // destroyed, so the check and the step cannot race with its destruction.
    template <typename Step>
    bool onTarget(Step&& step)
    {
        return MainThread::runAndWait([&] {
            if (!guard_)
                return false;
            step(*target_);
            return true;
        });
    }

    const QList<QUrl> urls_;
    const QPointer<QObject> guard_;
    VelkImportable<Item>* const target_;
    QList<Item> items_;
    bool completed_ = false;
};

} // namespace detail

// Starts importing the files into the target and returns at once; the caller
// gets no handle. An empty list does nothing at all (no task, no hook).
template <VelkImportTarget Target>
void importURLs(const QList<QUrl>& urls, Target* target)
{
    Q_ASSERT(target);
    if (urls.isEmpty() || !target)
        return;
    using Item = typename Target::Item;
    auto task = std::make_shared<detail::ImportTask<Item>>(urls, static_cast<QObject*>(target),
                                                           static_cast<VelkImportable<Item>*>(target));
    detail::taskStarted();
    std::ignore = QtConcurrent::run(&detail::threadPool(), [task] {
        task->run();
        detail::taskEnded();
    });
}

template <VelkImportTarget Target>
void importURL(const QUrl& url, Target* target)
{
    importURLs(QList<QUrl>{url}, target);
}

// The usual createItem(): `work` runs off the main thread and must not touch
// the target (it probes the file, say); `build` then turns its result into
// the item on the main thread. Should the target be destroyed meanwhile,
// `build` is not called and the future fails with VelkError::userCancelled.
template <typename Target, typename Work, typename Build>
    requires std::derived_from<Target, QObject>
auto makeItem(Target* target, Work work, Build build)
    -> QFuture<std::invoke_result_t<const Build&, std::invoke_result_t<const Work&>>>
{
    using Result = std::invoke_result_t<const Work&>;
    using Item = std::invoke_result_t<const Build&, Result>;
    return QtConcurrent::run([guard = QPointer<QObject>(target), work = std::move(work), build = std::move(build)] {
        Result result = work();
        return MainThread::runAndWait([&]() -> Item {
            if (!guard)
                throw VelkError::userCancelled();
            return build(std::move(result));
        });
    });
}

// How many imports have started and not yet ended.
int runningImportCount();

// Whether a drop holds at least one file of this machine (what a drop target
// accepts). Anything else in a drop (web addresses, relative or remote
// URLs) is ignored.
bool containsFileURL(const QList<QUrl>& urls);

// The drop's files, in drop order, without anything that is not a file of
// this machine.
QList<QUrl> dropURLs(const QList<QUrl>& urls);

// A drop on a target (the URLs of the drop's QMimeData). False, with nothing
// started, when it holds no file; otherwise imports its files and answers true.
template <VelkImportTarget Target>
bool handleDrop(const QList<QUrl>& urls, Target* target)
{
    if (!containsFileURL(urls))
        return false;
    importURLs(dropURLs(urls), target);
    return true;
}

} // namespace VelkImporter
