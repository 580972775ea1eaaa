#pragma once

#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "core/SettledPromise.h"
#include "services/pipeline/VelkImportable.h"

#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <concepts>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// A view model that can receive imports: a QObject, so that the import can
// notice when it is destroyed, implementing VelkImportable for its items.
template <typename Target>
concept VelkImportTarget = std::derived_from<Target, QObject> && requires { typename Target::Item; }
    && std::derived_from<Target, VelkImportable<typename Target::Item>>;

// Turns lists of files into a tool's items, one file after another, calling
// the target's hooks on the main thread:
//
//   setCancelled(false), onImportStart()
//   for each file i of n, in order:
//       isCancelled() true -> onImportComplete(items so far, VelkError::userCancelled) and stop
//       onSingleBegin(url); when it gives no item, createItem(url) and wait for
//           its future; an error -> onImportComplete(items so far, that error)
//           and stop (onSingleEnd is not called for this file)
//       onSingleEnd(item), then onImportProgress((i + 1) / n)
//   onImportComplete(all items, no error)
//
// The import holds no thread: it is a chain of events on the main thread,
// each step posted to the event loop, and it waits for an item by being told
// when its future ends. Items that onSingleBegin() returned count like new
// ones. Cancellation is looked at between files only. Imports are not
// serialised: two imports into one target interleave their hooks, and the
// second clears a stop that was meant for the first.
//
// An import whose target is destroyed stops where it is without touching it
// again, and never calls onImportComplete().
namespace VelkImporter {

namespace detail {

void importStarted();
void importEnded();
std::exception_ptr userCancelled();
// (done / count), both as 32-bit floats first.
float progress(qsizetype done, qsizetype count);

template <typename T>
struct FutureResult;
template <typename T>
struct FutureResult<QFuture<T>>
{
    using type = T;
};

// One import: a child of its target, so that it goes with it. Files are
// begun in URL order and their items handed to the hooks in URL order; the
// files whose items are still being made wait in `inFlight_`, so that more
// than one may be made at a time without changing the order of the hooks.
template <typename Item>
class ImportRun final : public QObject
{
public:
    // How many files may have their items made at once.
    static constexpr qsizetype maxFilesInFlight = 1;

    ImportRun(QList<QUrl> urls, QObject* object, VelkImportable<Item>* target)
        : QObject(object)
        , urls_(std::move(urls))
        , target_(target)
    {
        importStarted();
    }

    ~ImportRun() override { end(); }

    // The first step comes from the event loop, never from inside the call
    // that asked for the import.
    void begin() { post([this] { start(); }); }

private:
    struct PendingFile
    {
        std::optional<Item> item;
        std::exception_ptr error;
        bool settled = false;
    };

    template <typename Step>
    void post(Step step)
    {
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    }

    // Calls a hook. False when the import must not go on: the hook threw (the
    // import has then ended with that error) or the import went away with its
    // target while the hook ran.
    template <typename Hook>
    bool call(Hook&& hook)
    {
        const QPointer<ImportRun> self(this);
        try {
            hook(*target_);
        } catch (...) {
            if (self)
                complete(FutureError::unwrapped(std::current_exception()));
            return false;
        }
        return !self.isNull() && !ended_;
    }

    void start()
    {
        if (!call([](VelkImportable<Item>& target) {
                target.setCancelled(false);
                target.onImportStart();
            }))
            return;
        step();
    }

    // Hands on the items that are ready, in order, then begins the next files.
    void step()
    {
        while (!inFlight_.empty() && inFlight_.front().settled) {
            PendingFile file = std::move(inFlight_.front());
            inFlight_.pop_front();
            if (file.error) {
                complete(file.error);
                return;
            }
            const Item item = std::move(*file.item);
            ++delivered_;
            if (!call([&](VelkImportable<Item>& target) {
                    target.onSingleEnd(item);
                    items_.append(item);
                    target.onImportProgress(progress(delivered_, urls_.size()));
                }))
                return;
        }
        if (delivered_ == urls_.size()) {
            complete(nullptr);
            return;
        }
        while (qsizetype(inFlight_.size()) < maxFilesInFlight && next_ < urls_.size()) {
            if (!beginFile())
                return;
        }
    }

    // Begins the next file; false when the import has ended or gone.
    bool beginFile()
    {
        const QUrl url = urls_.at(next_++);
        bool cancelled = false;
        std::optional<Item> existing;
        if (!call([&](VelkImportable<Item>& target) {
                cancelled = target.isCancelled();
                if (!cancelled)
                    existing = target.onSingleBegin(url);
            }))
            return false;
        if (cancelled) {
            complete(userCancelled());
            return false;
        }
        inFlight_.push_back({});
        if (existing) {
            settle(inFlight_.back(), std::move(existing), nullptr);
            return true;
        }
        std::optional<QFuture<Item>> made;
        if (!call([&](VelkImportable<Item>& target) { made = target.createItem(url); }))
            return false;
        // The files in flight are those from the next one to hand on, in
        // order: the one at URL index i is entry i - delivered_.
        whenFinished(*made, this, [this, index = next_ - 1](const QFuture<Item>& done) {
            if (ended_)
                return;
            PendingFile& waiting = inFlight_.at(size_t(index - delivered_));
            if (const std::exception_ptr error = FutureError::errorOf(done))
                settle(waiting, std::nullopt, error);
            else
                settle(waiting, done.result(), nullptr);
        });
        return true;
    }

    void settle(PendingFile& file, std::optional<Item> item, const std::exception_ptr& error)
    {
        file.item = std::move(item);
        file.error = error;
        file.settled = true;
        if (&file == &inFlight_.front())
            post([this] { step(); });
    }

    void complete(const std::exception_ptr& error)
    {
        if (ended_)
            return;
        end();
        const QPointer<ImportRun> self(this);
        try {
            target_->onImportComplete(items_, error);
        } catch (...) {
        }
        if (self)
            deleteLater();
    }

    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        importEnded();
    }

    const QList<QUrl> urls_;
    VelkImportable<Item>* const target_;
    std::deque<PendingFile> inFlight_;
    qsizetype next_ = 0;
    qsizetype delivered_ = 0;
    QList<Item> items_;
    bool ended_ = false;
};

} // namespace detail

// Starts importing the files into the target and returns at once; the caller
// gets no handle. An empty list does nothing at all (no step, no hook).
template <VelkImportTarget Target>
void importURLs(const QList<QUrl>& urls, Target* target)
{
    Q_ASSERT(target);
    if (urls.isEmpty() || !target)
        return;
    using Item = typename Target::Item;
    auto* run = new detail::ImportRun<Item>(urls, static_cast<QObject*>(target),
                                            static_cast<VelkImportable<Item>*>(target));
    run->begin();
}

template <VelkImportTarget Target>
void importURL(const QUrl& url, Target* target)
{
    importURLs(QList<QUrl>{url}, target);
}

// The usual createItem(): `work` starts the slow part (probing the file, say)
// and answers its future; it must not touch the target from anywhere but the
// main thread. `build` then turns the work's result into the item on the main
// thread. Should the target be destroyed first, `build` is not called and the
// future fails with VelkError::userCancelled. An error of the work ends the
// item's future with that error, unchanged.
template <typename Target, typename Work, typename Build>
    requires std::derived_from<Target, QObject>
auto makeItem(Target* target, Work work, Build build)
{
    using Result = typename detail::FutureResult<std::invoke_result_t<Work&>>::type;
    using Item = std::invoke_result_t<const Build&, Result>;
    const QFuture<Result> pending = work();
    auto item = std::make_shared<SettledPromise<Item>>();
    // The promise goes with the handler: a target destroyed first fails the
    // item's future as stopped.
    whenFinished(pending, target, [item, build = std::move(build)](const QFuture<Result>& done) {
        if (const std::exception_ptr error = FutureError::errorOf(done)) {
            item->fail(error);
            return;
        }
        try {
            item->succeed(build(done.result()));
        } catch (...) {
            item->fail(std::current_exception());
        }
    });
    return item->future();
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
