#pragma once

#include "converter/ConverterServices.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// The timer of runs waiting for a slot, advanced by the test: nothing is
// called until fire(), which calls every retry left so far (not those left
// while it runs), as 200 ms passing would.
class ManualRetryClock
{
public:
    ConverterServices::RetryScheduler scheduler()
    {
        return [this](QObject* context, std::function<void()> retry) {
            pending_.push_back({context, std::move(retry)});
        };
    }

    void fire()
    {
        auto due = std::exchange(pending_, {});
        for (auto& [context, retry] : due) {
            if (context)
                retry();
        }
    }

    size_t pendingCount() const { return pending_.size(); }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> pending_;
};
