/*
 * Turns several possible endings into a single call of the callback. start() finishes at once or
 * listens to both export sides and starts the timer. Their signals go through check(), which goes
 * on only at a live count of 0, while the timeout goes straight to finish().
 */
#include "app/RunsEndWait.h"

#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterExportRuns.h"

#include <QTimer>

RunsEndWait::RunsEndWait(const UserExports& exports, int gracePeriodMs, QObject* parent)
    : QObject(parent)
    , exports_(exports)
    , timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(gracePeriodMs);
    connect(timer_, &QTimer::timeout, this, &RunsEndWait::finish);
}

void RunsEndWait::start(std::function<void(bool)> then)
{
    then_ = std::move(then);
    if (exports_.liveCount() == 0) {
        finish();
        return;
    }
    if (exports_.converter) {
        connect(exports_.converter, &ConvertingViewModel::allRunsEnded, this, &RunsEndWait::check);
        // destroyed() is emitted from within the destructor; queued, check() counts only after
        // control is back in the event loop.
        connect(exports_.converter, &QObject::destroyed, this, &RunsEndWait::check, Qt::QueuedConnection);
    }
    if (exports_.cutter) {
        connect(exports_.cutter, &CutterExportRuns::allEnded, this, &RunsEndWait::check);
        connect(exports_.cutter, &QObject::destroyed, this, &RunsEndWait::check, Qt::QueuedConnection);
    }
    timer_->start();
}

void RunsEndWait::check()
{
    if (exports_.liveCount() == 0)
        finish();
}

void RunsEndWait::finish()
{
    if (finished_)
        return;
    finished_ = true;
    timer_->stop();
    if (exports_.converter)
        disconnect(exports_.converter, nullptr, this, nullptr);
    if (exports_.cutter)
        disconnect(exports_.cutter, nullptr, this, nullptr);
    const bool allEnded = exports_.liveCount() == 0;
    // Moved out of the member before the call, so whatever the callback captured is released once
    // it returns.
    if (then_)
        std::exchange(then_, nullptr)(allEnded);
}
