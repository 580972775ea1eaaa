#include "services/tools/ToolRun.h"

#include "core/PlatformError.h"
#include "core/RemainingMs.h"
#include "core/VelkError.h"
#include "services/tools/ToolDescendantSweep.h"
#include "services/tools/ToolOutputText.h"
#include "services/tools/ToolRunRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSocketNotifier>

#include <signal.h>

namespace {

// The pause between two ticks; the elapsed count grows by this much per pause.
constexpr int tickPauseMs = 200;
constexpr double tickPauseSeconds = 0.2;

// Runs live on the main thread.
quint64 lastRunNumber = 0;

} // namespace

ToolRun::ToolRun(const void* runner, Launch launch, std::shared_ptr<SettledPromise<ToolOutput>> result,
                 StartedHook started)
    : QObject(QCoreApplication::instance())
    , runner_(runner)
    , number_(++lastRunNumber)
    , launch_(std::move(launch))
    , result_(std::move(result))
    , started_(std::move(started))
{
    tickTimer_.setSingleShot(true);
    tickTimer_.setInterval(tickPauseMs);
    killTimer_.setSingleShot(true);
    killTimer_.setInterval(terminationGraceMs);
    connect(&tickTimer_, &QTimer::timeout, this, &ToolRun::nextTick);
    connect(&killTimer_, &QTimer::timeout, this, &ToolRun::killIfRunning);
    connect(&process_, &QProcess::started, this, &ToolRun::childStarted);
    connect(&process_, &QProcess::finished, this, &ToolRun::childFinished);
    if (launch_.sink)
        connect(&process_, &QProcess::readyReadStandardOutput, this, &ToolRun::passOutputOn);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart();
    });
    // A consumer that cancels the future stops the run.
    connect(&consumer_, &QFutureWatcherBase::canceled, this, [this] { stop(); });
    consumer_.setFuture(result_->future());
}

ToolRun::~ToolRun()
{
    ToolRunRegistry::shared().remove(this);
    // Before the group closes the descriptors they watch.
    qDeleteAll(memberWatches_);
    memberWatches_.clear();
    // Only at the application's end can a run still be under way here, and
    // endAll() has ended its child by then.
    process_.disconnect(this);
    if (!ended_) {
        ended_ = true;
        result_->fail(std::make_exception_ptr(VelkError::userCancelled()));
    }
}

void ToolRun::begin()
{
    ToolRunRegistry::shared().add(this);
    process_.setProgram(launch_.program);
    process_.setArguments(launch_.arguments);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setProcessEnvironment(ToolDescendantSweep::markedEnvironment(number_));
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setChildProcessModifier(&ToolProcessGroup::lead);
    process_.start(QIODevice::ReadOnly);
}

pid_t ToolRun::childId() const
{
    return process_.state() == QProcess::NotRunning ? 0 : pid_t(process_.processId());
}

void ToolRun::stop()
{
    if (ended_ || stopRequested_)
        return;
    stopRequested_ = true;
    tickTimer_.stop();
    if (process_.state() == QProcess::NotRunning) {
        // Never started, or already ended: nothing to signal.
        fail(stopError());
        return;
    }
    signalChild(SIGTERM);
    killTimer_.start();
}

void ToolRun::signalChild(int signal)
{
    // Not reaped while QProcess has not reported the end.
    if (process_.state() != QProcess::NotRunning)
        group_.signal(pid_t(process_.processId()), signal);
}

std::exception_ptr ToolRun::stopError() const
{
    return tickFailure_ ? tickFailure_ : std::make_exception_ptr(VelkError::userCancelled());
}

void ToolRun::childStarted()
{
    if (ended_)
        return;
    groupId_ = pid_t(process_.processId());
    const QPointer<ToolRun> self(this);
    if (started_)
        started_(process_);
    // A stop asked for while the child was starting has signalled it already.
    if (!self || ended_ || stopRequested_ || process_.state() == QProcess::NotRunning)
        return;
    if (launch_.tick)
        tickNow();
}

void ToolRun::tickNow()
{
    const QPointer<ToolRun> self(this);
    bool answer = false;
    try {
        answer = launch_.tick(elapsed_);
    } catch (...) {
        if (!self)
            return;
        tickFailure_ = std::current_exception();
        answer = true;
    }
    if (!self || ended_ || stopRequested_)
        return;
    if (answer)
        stop();
    else
        tickTimer_.start();
}

void ToolRun::nextTick()
{
    if (ended_ || stopRequested_ || process_.state() == QProcess::NotRunning)
        return;
    elapsed_ += tickPauseSeconds;
    tickNow();
}

void ToolRun::killIfRunning()
{
    signalChild(SIGKILL);
    group_.signalMembers(SIGKILL);
}

void ToolRun::endStopped()
{
    // What the child started may outlive it: the run ends once that has
    // ended too, killed with the rest when the second is over.
    if (group_.membersEnded()) {
        fail(stopError());
        return;
    }
    if (!memberWatches_.isEmpty())
        return;
    for (const int descriptor : group_.memberDescriptors()) {
        auto* watch = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
        memberWatches_.append(watch);
        connect(watch, &QSocketNotifier::activated, this, [this, watch] {
            watch->setEnabled(false);
            if (!ended_ && group_.membersEnded())
                fail(stopError());
        });
    }
}

void ToolRun::childFinished()
{
    if (ended_)
        return;
    // A stop that came as the child ended on its own still wins: the caller
    // asked for it and may already have let go of the result.
    if (stopRequested_) {
        endStopped();
        return;
    }
    if (launch_.sink) {
        const QPointer<ToolRun> self(this);
        passOutputOn();
        if (!self || ended_)
            return;
        if (stopRequested_) {
            endStopped();
            return;
        }
    }
    const ToolOutput output{process_.readAllStandardOutput(), process_.readAllStandardError()};
    // A child killed by a signal reports the signal's number as its status.
    const int status = process_.exitCode();
    if (process_.exitStatus() == QProcess::CrashExit || status != 0) {
        fail(std::make_exception_ptr(
            VelkError::toolRunFailed(ToolOutputText::failureDetail(launch_.tool, status, output.standardError))));
        return;
    }
    succeed(output);
}

void ToolRun::passOutputOn()
{
    if (ended_ || stopRequested_)
        return;
    const QByteArray piece = process_.readAllStandardOutput();
    if (piece.isEmpty())
        return;
    const QPointer<ToolRun> self(this);
    try {
        launch_.sink(piece);
    } catch (...) {
        if (!self)
            return;
        tickFailure_ = std::current_exception();
        stop();
    }
}

void ToolRun::failedToStart()
{
    if (ended_)
        return;
    if (stopRequested_)
        fail(std::make_exception_ptr(VelkError::userCancelled()));
    else
        fail(std::make_exception_ptr(PlatformError(process_.errorString())));
}

void ToolRun::succeed(const ToolOutput& output)
{
    end();
    result_->succeed(output);
}

void ToolRun::fail(const std::exception_ptr& error)
{
    end();
    result_->fail(error);
}

void ToolRun::end()
{
    ended_ = true;
    tickTimer_.stop();
    killTimer_.stop();
    for (QSocketNotifier* watch : std::as_const(memberWatches_))
        watch->setEnabled(false);
    ToolRunRegistry::shared().remove(this);
    // No longer under way: what the child left behind is ended.
    ToolDescendantSweep::shared().sweep(groupId_);
    deleteLater();
}

void ToolRun::endAll(const QList<ToolRun*>& runs)
{
    QList<QPointer<ToolRun>> ending;
    for (ToolRun* run : runs) {
        ending.append(run);
        run->stop();
    }
    // The children and their groups share one second to end; each child's
    // end is reported through childFinished().
    const QDeadlineTimer grace(terminationGraceMs);
    for (const QPointer<ToolRun>& run : ending) {
        if (run && run->process_.state() != QProcess::NotRunning)
            run->process_.waitForFinished(remainingMs(grace));
    }
    for (const QPointer<ToolRun>& run : ending) {
        if (run && !run->ended_)
            run->group_.waitForMembers(grace);
    }
    for (const QPointer<ToolRun>& run : ending) {
        if (!run || run->ended_)
            continue;
        // The kill the run's timer would have brought.
        run->killTimer_.stop();
        run->killIfRunning();
        if (run->process_.state() != QProcess::NotRunning)
            run->process_.waitForFinished(-1);
        if (run && !run->ended_) {
            // Killed members end at once; the bound is for one that cannot.
            run->group_.waitForMembers(QDeadlineTimer(terminationGraceMs));
            run->fail(run->stopError());
        }
    }
    ToolDescendantSweep::shared().endAllNow();
}
