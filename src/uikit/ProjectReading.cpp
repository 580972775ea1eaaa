#include "uikit/ProjectReading.h"

#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "core/SettledPromise.h"
#include "services/documents/VelkProjectBase.h"
#include "uikit/VelkProjectFile.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace ProjectReading {

namespace {

using Build = SlicedBuild<VelkProjectBase>;
using Project = std::shared_ptr<VelkProjectBase>;

// How long one slice of building holds the main thread: well within a frame,
// and long enough that a large project is built in a few hundred turns.
constexpr std::chrono::milliseconds sliceLength(8);

// The reads whose thread has not ended. Never destroyed: a thread left
// behind by the end of the program still counts itself out here.
class ThreadsUnderWay
{
public:
    void began()
    {
        const std::lock_guard lock(mutex_);
        ++count_;
    }
    void ended()
    {
        const std::lock_guard lock(mutex_);
        if (--count_ == 0)
            none_.notify_all();
    }
    int count()
    {
        const std::lock_guard lock(mutex_);
        return count_;
    }
    bool waitForNone(const QDeadlineTimer& deadline)
    {
        std::unique_lock lock(mutex_);
        while (count_ > 0) {
            if (deadline.isForever())
                none_.wait(lock);
            else if (deadline.hasExpired())
                break;
            else
                none_.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()));
        }
        return count_ == 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable none_;
    int count_ = 0;
};

ThreadsUnderWay& underWay()
{
    static auto* const threads = new ThreadsUnderWay;
    return *threads;
}

// A reader or a build that comes back with nothing has read no project: the
// open fails naming the file rather than handing on a project that is not
// there.
PlatformError nothingRead(const QUrl& url)
{
    return VelkProjectFile::unopenable(url, QCoreApplication::translate("ProjectReading", "it holds no project."));
}

// What a read's thread hands the main thread. The flag says that nobody
// wants the read any more: its thread then drops what it decoded itself.
struct Handover
{
    std::atomic<bool> dropped = false;
    QPromise<std::shared_ptr<Build>> decoded;
};

// Let go of by its last holder on whatever thread, a project goes on its own.
void destroyOnItsThread(VelkProjectBase* project)
{
    if (project->thread() == QThread::currentThread())
        delete project;
    else
        project->deleteLater();
}

void decodeOnItsOwnThread(const std::shared_ptr<Handover>& handover, Reader reader, const QUrl& url)
{
    underWay().began();
    try {
        std::thread([handover = handover, reader = std::move(reader), url = url]() mutable {
            pthread_setname_np(pthread_self(), "Project reading");
            try {
                std::shared_ptr<Build> build(reader(url));
                if (!build)
                    throw nothingRead(url);
                // Unbuilt, it is plain values: dropped here as well as anywhere.
                if (!handover->dropped)
                    handover->decoded.addResult(std::move(build));
            } catch (...) {
                handover->decoded.setException(std::current_exception());
            }
            handover->decoded.finish();
            // What the read held goes before it counts itself out: once no
            // read is under way, none touches anything of the program.
            handover.reset();
            reader = nullptr;
            url.clear();
            underWay().ended();
        }).detach();
    } catch (...) {
        underWay().ended();
        handover->decoded.setException(std::current_exception());
        handover->decoded.finish();
    }
}

// The main thread's side of one read: it waits for the decoded file, builds
// it a slice at a time and ends the future. A child of the receiver, so the
// build goes with it.
class Building final : public QObject
{
public:
    Building(std::shared_ptr<Handover> handover, const QUrl& url, QObject* receiver)
        : QObject(receiver)
        , handover_(std::move(handover))
        , url_(url)
    {
        // A timer, not a posted call: the window's input and paints take
        // their turn between two slices.
        step_.setSingleShot(true);
        step_.setInterval(0);
        connect(&step_, &QTimer::timeout, this, &Building::buildSlice);
        connect(&cancelled_, &QFutureWatcherBase::canceled, this, &Building::end);
        cancelled_.setFuture(result_.future());
        whenFinished(handover_->decoded.future(), this,
                     [this](const QFuture<std::shared_ptr<Build>>& decoded) { start(decoded); });
    }
    ~Building() override { handover_->dropped = true; }

    QFuture<Project> future() const { return result_.future(); }

private:
    void start(QFuture<std::shared_ptr<Build>> decoded)
    {
        if (const std::exception_ptr error = FutureError::errorOf(decoded)) {
            result_.fail(error);
            end();
            return;
        }
        if (decoded.resultCount() == 0) {
            end();
            return;
        }
        // Taken out, so that no copy is left for another thread to drop once
        // building has made objects of this thread.
        build_ = decoded.takeResult();
        buildSlice();
    }

    void buildSlice()
    {
        if (result_.isCanceled()) {
            end();
            return;
        }
        try {
            if (!build_->buildUntil(QDeadlineTimer(sliceLength))) {
                step_.start();
                return;
            }
            std::unique_ptr<VelkProjectBase> made = build_->take();
            if (!made)
                throw nothingRead(url_);
            result_.succeed(Project(made.release(), destroyOnItsThread));
        } catch (...) {
            result_.fail(std::current_exception());
        }
        end();
    }

    void end()
    {
        step_.stop();
        build_.reset();
        deleteLater();
    }

    std::shared_ptr<Handover> handover_;
    QUrl url_;
    SettledPromise<Project> result_;
    QFutureWatcher<Project> cancelled_;
    std::shared_ptr<Build> build_;
    QTimer step_;
};

} // namespace

QFuture<Project> read(Reader reader, const QUrl& url, QObject* receiver)
{
    Q_ASSERT(receiver);
    auto handover = std::make_shared<Handover>();
    handover->decoded.start();
    auto* building = new Building(handover, url, receiver);
    decodeOnItsOwnThread(handover, std::move(reader), url);
    return building->future();
}

int readsUnderWay()
{
    return underWay().count();
}

bool letReadsEnd(const QDeadlineTimer& deadline)
{
    return underWay().waitForNone(deadline);
}

} // namespace ProjectReading
