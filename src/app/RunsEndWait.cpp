#include "app/RunsEndWait.h"

#include "converter/ConvertingViewModel.h"

#include <QTimer>

RunsEndWait::RunsEndWait(ConvertingViewModel* converter, int gracePeriodMs, QObject* parent)
    : QObject(parent)
    , converter_(converter)
    , timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(gracePeriodMs);
    connect(timer_, &QTimer::timeout, this, &RunsEndWait::finish);
}

void RunsEndWait::start(std::function<void(bool)> then)
{
    then_ = std::move(then);
    if (!converter_ || converter_->liveRunCount() == 0) {
        finish();
        return;
    }
    connect(converter_, &ConvertingViewModel::allRunsEnded, this, &RunsEndWait::finish);
    connect(converter_, &QObject::destroyed, this, &RunsEndWait::finish);
    timer_->start();
}

void RunsEndWait::finish()
{
    if (finished_)
        return;
    finished_ = true;
    timer_->stop();
    if (converter_)
        disconnect(converter_, nullptr, this, nullptr);
    const bool allEnded = !converter_ || converter_->liveRunCount() == 0;
    if (then_)
        std::exchange(then_, nullptr)(allEnded);
}
