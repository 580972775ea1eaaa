#pragma once

#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "core/SettledPromise.h"
#include "services/pipeline/VelkImportable.h"
#include "services/tools/ToolTick.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <concepts>
#include <algorithm>
#include <map>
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

// Turns lists of files into a tool's items, calling the target's hooks on the
// main thread, one file after another in URL order:
//
//   setCancelled(false), onImportStart()
//   for each file i of n, in order:
//       isCancelled() true -> onImportComplete(items so far, VelkError::userCancelled) and stop
//       onSingleBegin(url); when it gives no item, the file's item from
//           createItem(url), waited for; an error -> onImportComplete(items so
//           far, that error) and stop (onSingleEnd is not called for this file)
//       onSingleEnd(item), then onImportProgress((i + 1) / n)
//   onImportComplete(all items, no error)
//
// The import holds no thread: it is a chain of events on the main thread,
// each step posted to the event loop, and it waits for an item by being told
// when its future ends. A step hands on the ready files in order for a few
// milliseconds at most, so that the event loop never pauses for long, and
// steps that hand on files are a frame apart at least: what they change on
// screen is drawn once for many files rather than once for each. Items that onSingleBegin()
// returned count like new ones. Cancellation is looked at between files only.
// Imports are not serialised: two imports into one target interleave their
// hooks, and the second clears a stop that was meant for the first.
//
// Making items is what takes time (a probe is a process start), so items are
// also made ahead of their turn, up to aheadLimit() at once, for the files the
// target allows it for. A step starts at most startsPerStep items, so that
// the process starts behind them are spread over turns of the event loop and
// never hold it up together (VelkImportable::mayMakeAhead(), a URL not met earlier
// in the list). Only createItem() comes early; the other hooks keep the order
// above. An item made ahead is used at its turn when onSingleBegin() gives
// none; otherwise, and for every file whose turn never comes (a failure, a
// stop, the target gone), its future is cancelled, which stops the work that
// makeItem() started.
//
// An import whose target is destroyed stops where it is without touching it
// again, and never calls onImportComplete().
namespace VelkImporter {

// How many items an import makes at once when its target allows making
// ahead: one a processor, at least 2 and at most 8 (each is a process that
// takes memory and a share of the disk).
qsizetype aheadLimit();
qsizetype aheadLimitFor(int processors);

// Items started in one step of an import, at most.
inline constexpr int startsPerStep = 2;

namespace detail {

void importStarted();
void importEnded();
std::exception_ptr userCancelled();
// (done / count), both as 32-bit floats first.
float progress(qsizetype done, qsizetype count);
// For each URL, whether the same URL comes earlier in the list.
QList<bool> repeatedURLs(const QList<QUrl>& urls);

template <typename T>
struct FutureResult;
template <typename T>
struct FutureResult<QFuture<T>>
{
    using type = T;
};

// One import: a child of its target, so that it goes with it.
template <typename Item>
class ImportRun final : public QObject
{
public:
    ImportRun(QList<QUrl> urls, QObject* object, VelkImportable<Item>* target, qsizetype makingLimit)
        : QObject(object)
        , urls_(std::move(urls))
        , repeated_(repeatedURLs(urls_))
        , target_(target)
        , makingLimit_(std::max<qsizetype>(1, makingLimit))
    {
        importStarted();
    }

    ~ImportRun() override { end(); }

    // The first step comes from the event loop, never from inside the call
    // that asked for the import.
    void begin() { post([this] { start(); }); }

private:
    // A file whose item is being made, or is ready and waits for its turn.
    struct Making
    {
        QFuture<Item> future;
        std::optional<Item> item;
        std::exception_ptr error;
        bool settled = false;
    };

    template <typename Step>
    void post(Step step)
    {
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    }

    void postStep()
    {
        if (stepPosted_)
            return;
        stepPosted_ = true;
        post([this] {
            stepPosted_ = false;
            step();
        });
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

    // Begins the file whose turn it is and hands on its item once ready, for
    // as many files in a row as are ready and the step's time allows, then
    // makes items ahead while there is room.
    void step()
    {
        if (ended_)
            return;
        startsLeft_ = startsPerStep;
        int delivered = 0;
        QElapsedTimer spent;
        spent.start();
        for (;;) {
            if (turn_ == urls_.size()) {
                complete(nullptr);
                return;
            }
            if (!turnBegun_ && !beginTurn())
                return;
            if (!making_.contains(turn_)) {
                // The turn's own item waits for a start left in a step.
                if (startsLeft_ == 0) {
                    postStep();
                    return;
                }
                if (!startMaking(turn_))
                    return;
            }
            if (!making_.at(turn_).settled)
                break;
            if (!delivered && !frameHasPassed()) {
                awaitFrame();
                break;
            }
            if (!deliver())
                return;
            ++delivered;
            sinceDelivery_.start();
            if (spent.elapsed() >= stepMilliseconds) {
                postStep();
                return;
            }
        }
        makeAhead();
    }

    bool frameHasPassed() const
    {
        return !sinceDelivery_.isValid() || sinceDelivery_.elapsed() >= frameMilliseconds;
    }

    // A step when the frame has passed, unless one is already due then. It
    // is posted like every other step, so that one turn of the event loop
    // never runs two steps and so never starts more than a step's items.
    void awaitFrame()
    {
        if (frameAwaited_)
            return;
        frameAwaited_ = true;
        const qint64 left = std::max<qint64>(0, frameMilliseconds - sinceDelivery_.elapsed());
        QTimer::singleShot(left, this, [this] {
            frameAwaited_ = false;
            postStep();
        });
    }

    // The turn's first hooks; false when the import has ended or gone.
    bool beginTurn()
    {
        const QUrl url = urls_.at(turn_);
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
        turnBegun_ = true;
        if (existing) {
            drop(turn_);
            Making& ready = making_[turn_];
            ready.item = std::move(existing);
            ready.settled = true;
            return true;
        }
        return true;
    }

    // Hands on the turn's item, or ends the import with its error; false
    // when the import has ended or gone.
    bool deliver()
    {
        Making file = std::move(making_.at(turn_));
        making_.erase(turn_);
        if (file.error) {
            complete(file.error);
            return false;
        }
        const Item item = std::move(*file.item);
        ++turn_;
        turnBegun_ = false;
        return call([&](VelkImportable<Item>& target) {
            target.onSingleEnd(item);
            items_.append(item);
            target.onImportProgress(progress(turn_, urls_.size()));
        });
    }

    void makeAhead()
    {
        bool cancelled = false;
        if (!call([&](VelkImportable<Item>& target) { cancelled = target.isCancelled(); }) || cancelled)
            return;
        ahead_ = std::max(ahead_, turn_ + 1);
        // Ready items waiting for their turn are bounded too.
        const qsizetype reach = std::min(urls_.size(), turn_ + 1 + 4 * makingLimit_);
        while (unsettled() < makingLimit_ && ahead_ < reach) {
            if (startsLeft_ == 0) {
                // The rest in later steps.
                postStep();
                return;
            }
            const qsizetype index = ahead_++;
            if (repeated_.at(index))
                continue;
            bool allowed = false;
            if (!call([&](VelkImportable<Item>& target) { allowed = target.mayMakeAhead(urls_.at(index)); }))
                return;
            if (allowed && !startMaking(index))
                return;
        }
    }

    qsizetype unsettled() const
    {
        return std::count_if(making_.cbegin(), making_.cend(), [](const auto& entry) { return !entry.second.settled; });
    }

    // Starts the file's item; false when the import went away meanwhile. What
    // createItem() throws is kept as the file's error, for its turn.
    bool startMaking(qsizetype index)
    {
        const QPointer<ImportRun> self(this);
        --startsLeft_;
        Making& file = making_[index];
        try {
            file.future = target_->createItem(urls_.at(index));
        } catch (...) {
            if (!self || ended_)
                return false;
            Making& failed = making_[index];
            failed.error = FutureError::unwrapped(std::current_exception());
            failed.settled = true;
            postStep();
            return true;
        }
        if (!self || ended_)
            return false;
        whenFinished(making_[index].future, this, [this, index](const QFuture<Item>& done) {
            const auto found = making_.find(index);
            if (ended_ || found == making_.end() || found->second.settled)
                return;
            Making& file = found->second;
            if (const std::exception_ptr error = FutureError::errorOf(done))
                file.error = error;
            else
                file.item = done.result();
            file.settled = true;
            postStep();
        });
        return true;
    }

    // Lets go of the item being made for the file: its work is stopped.
    void drop(qsizetype index)
    {
        const auto found = making_.find(index);
        if (found == making_.end())
            return;
        QFuture<Item> future = found->second.future;
        making_.erase(found);
        future.cancel();
    }

    void dropAll()
    {
        while (!making_.empty())
            drop(making_.begin()->first);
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
        dropAll();
        importEnded();
    }

    // Long enough to hand on many files, short enough for a screen that
    // redraws at 60 frames a second to miss no more than one frame.
    static constexpr qint64 stepMilliseconds = 8;
    // A frame of a screen drawn 60 times a second.
    static constexpr qint64 frameMilliseconds = 16;

    const QList<QUrl> urls_;
    const QList<bool> repeated_;
    VelkImportable<Item>* const target_;
    const qsizetype makingLimit_;
    // By URL index: the items being made and those ready before their turn.
    std::map<qsizetype, Making> making_;
    // The file whose hooks come next, and whether onSingleBegin() was called
    // for it.
    qsizetype turn_ = 0;
    bool turnBegun_ = false;
    // The next file to look at for making ahead.
    qsizetype ahead_ = 0;
    // Items the running step may still start.
    int startsLeft_ = startsPerStep;
    bool stepPosted_ = false;
    // Since the last step that handed on files ended it; and whether a step
    // is due when the frame has passed.
    QElapsedTimer sinceDelivery_;
    bool frameAwaited_ = false;
    QList<Item> items_;
    bool ended_ = false;
};

} // namespace detail

// Starts importing the files into the target and returns at once, with the
// import (a child of the target, gone once it has ended): destroying it stops
// the import where it is, without another hook, onImportComplete() included.
// An empty list does nothing at all (no step, no hook) and gives null.
// `makingLimit`: the items made at once, aheadLimit() unless a test says.
template <VelkImportTarget Target>
QObject* importURLs(const QList<QUrl>& urls, Target* target, qsizetype makingLimit = aheadLimit())
{
    Q_ASSERT(target);
    if (urls.isEmpty() || !target)
        return nullptr;
    using Item = typename Target::Item;
    auto* run = new detail::ImportRun<Item>(urls, static_cast<QObject*>(target),
                                            static_cast<VelkImportable<Item>*>(target), makingLimit);
    run->begin();
    return run;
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
//
// A `work` that takes a ToolTick is handed one for its tool runs: it answers
// true, stopping them, once the item is no longer wanted (its future was
// cancelled, as an import does for items it made ahead and will not use) or
// the target is gone.
template <typename Target, typename Work, typename Build>
    requires std::derived_from<Target, QObject>
auto makeItem(Target* target, Work work, Build build)
{
    constexpr bool takesStop = std::is_invocable_v<Work&, const ToolTick&>;
    using Pending = std::conditional_t<takesStop, std::invoke_result<Work&, const ToolTick&>, std::invoke_result<Work&>>;
    using Result = typename detail::FutureResult<typename Pending::type>::type;
    using Item = std::invoke_result_t<const Build&, Result>;
    auto item = std::make_shared<SettledPromise<Item>>();
    QFuture<Result> pending;
    if constexpr (takesStop) {
        pending = work(tickOwnedBy(target, [wanted = std::weak_ptr<SettledPromise<Item>>(item)](double) {
            const std::shared_ptr<SettledPromise<Item>> held = wanted.lock();
            return !held || held->isCanceled();
        }));
    } else {
        pending = work();
    }
    // The promise goes with the handler: a target destroyed first fails the
    // item's future as stopped.
    whenFinished(pending, target, [item, build = std::move(build)](const QFuture<Result>& done) {
        if (item->isCanceled())
            return;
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
