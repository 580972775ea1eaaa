#pragma once

#include "core/VelkError.h"
#include "platform/MainThread.h"
#include "services/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Answers the cutter's tool runs from a script, in order, and remembers what
// it was asked. Unlike a plain script it calls each run's tick on the main
// thread, as the process runner does, so a view model's ticks and its
// destruction meet as they do in the program. A run with nothing left in the
// script fails the test.
class ScriptedCutterRunner final : public ToolRunner
{
public:
    struct Call
    {
        QString tool;
        QStringList arguments;
    };
    // Given the arguments and a function that calls the tick on the main
    // thread; answers the run's output or throws its error.
    using Answer = std::function<ToolOutput(const QStringList& arguments, const std::function<bool(double)>& tick)>;

    void then(Answer answer)
    {
        const std::lock_guard lock(mutex_);
        answers_.push_back(std::move(answer));
    }
    // Succeeds at once with this standard error.
    void thenPrint(const QByteArray& standardError)
    {
        then([standardError](const QStringList&, const auto&) { return ToolOutput{{}, standardError}; });
    }
    // Fails with the error.
    void thenFail(const VelkError& error)
    {
        then([error](const QStringList&, const auto&) -> ToolOutput { throw error; });
    }
    // Runs, ticking every 20 ms, until the tick asks to stop (then fails as a
    // stopped run does) or the test calls release().
    void thenHold()
    {
        then([this](const QStringList&, const std::function<bool(double)>& tick) -> ToolOutput {
            ++holding_;
            double elapsed = 0;
            while (!released_) {
                if (tick(elapsed)) {
                    --holding_;
                    throw VelkError::userCancelled();
                }
                elapsed += 0.2;
                QThread::msleep(20);
            }
            --holding_;
            return {};
        });
    }
    void release() { released_ = true; }
    // How many runs are being held now.
    int holding() const { return holding_; }

    std::vector<Call> calls() const
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

    ToolOutput run(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        Answer answer;
        {
            const std::lock_guard lock(mutex_);
            calls_.push_back({tool, arguments});
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected run of " << tool.toStdString() << " "
                              << arguments.join(' ').toStdString();
                throw VelkError::notImplemented(tool);
            }
            answer = std::move(answers_.front());
            answers_.pop_front();
        }
        const auto onMainThread = [&tick](double elapsed) {
            return MainThread::runAndWait([&] { return tick ? tick(elapsed) : false; });
        };
        return answer(arguments, onMainThread);
    }

private:
    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<Call> calls_;
    std::atomic<int> holding_ = 0;
    std::atomic<bool> released_ = false;
};
