#pragma once

#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "services/tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Answers each run from a script, in order, and remembers what it was asked.
// A run of ffmpeg answered with success writes its output file, as the real
// one does. Like the process runner, it answers on the main thread from the event loop,
// never inside start(), and calls the run's tick there. A run with nothing
// left in the script fails the test.
class ScriptedToolRunner final : public ToolRunner
{
public:
    struct Call
    {
        QString tool;
        QStringList arguments;
        bool hasTick = false;
    };
    // Given the arguments and the run's tick; answers the run's output or
    // throws its error.
    using Answer = std::function<ToolOutput(const QStringList& arguments, const ToolTick& tick)>;
    using PlainAnswer = std::function<ToolOutput(const QStringList& arguments)>;

    ~ScriptedToolRunner() override
    {
        // Runs not yet answered, and held runs, end with the runner.
        *alive_ = false;
        for (Held& held : held_)
            held.pace->stop();
    }

    void then(Answer answer) { script({std::move(answer), Way::onMainThread}); }
    void then(PlainAnswer answer)
    {
        then(Answer([answer](const QStringList& arguments, const ToolTick&) { return answer(arguments); }));
    }
    // Succeeds with this standard output.
    void thenPrint(const QByteArray& standardOutput)
    {
        then(Answer([standardOutput](const QStringList&, const ToolTick&) { return ToolOutput{standardOutput, {}}; }));
    }
    // Succeeds with this standard error.
    void thenPrintError(const QByteArray& standardError)
    {
        then(Answer([standardError](const QStringList&, const ToolTick&) { return ToolOutput{{}, standardError}; }));
    }
    // Succeeds with this standard error, having written nothing at all: a
    // tool that ends well without a word of its output.
    void thenEndWithoutWriting(const QByteArray& standardError = {})
    {
        Scripted scripted;
        scripted.answer = [standardError](const QStringList&, const ToolTick&) { return ToolOutput{{}, standardError}; };
        scripted.writes = false;
        script(std::move(scripted));
    }
    // Fails with the error.
    void thenFail(const VelkError& error)
    {
        then(Answer([error](const QStringList&, const ToolTick&) -> ToolOutput { throw error; }));
    }
    // Calls the tick with each elapsed value, as a real run would, then
    // succeeds with the given standard error.
    void thenTick(const std::vector<double>& elapsed, const QByteArray& standardError = {})
    {
        then(Answer([elapsed, standardError](const QStringList&, const ToolTick& tick) {
            for (double value : elapsed)
                tick(value);
            return ToolOutput{{}, standardError};
        }));
    }
    // Answers on a thread of the pool, for an answer that must wait for what
    // the main thread does meanwhile (a tool reading a pipe the program
    // writes). Its tick is not called.
    void thenOffMainThread(PlainAnswer answer)
    {
        script({[answer](const QStringList& arguments, const ToolTick&) { return answer(arguments); },
                Way::offMainThread});
    }
    // Runs, ticking every 20 ms from the event loop, until the tick asks to
    // stop or its future is cancelled (then fails as a stopped run does) or
    // the test calls release(). A cancel ends it at once when the runner is
    // told of it (stopCancelledRuns()).
    void thenHold() { script({{}, Way::held}); }
    // Forgets the answers not used yet.
    void forgetScript()
    {
        const std::lock_guard lock(mutex_);
        answers_.clear();
    }
    void release()
    {
        released_ = true;
    }
    // How many runs are being held now.
    int holding() const { return holding_; }
    // How many held runs ended because their tick asked them to stop.
    int stoppedByTick() const { return stoppedByTick_; }

    void stopCancelledRuns() override
    {
        for (Held& held : held_)
            held.stopIfCancelled();
    }
    // Every run asked for has been answered and none is held.
    bool isQuiet() const { return pending_ == 0 && holding_ == 0; }

    std::vector<Call> calls() const
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        return launch(tool, arguments, {}, tick);
    }

    // The whole output goes to the sink as the run ends, and the run's own
    // future is answered, so that a cancel reaches it.
    QFuture<ToolOutput> startStreaming(const QString& tool, const QStringList& arguments, OutputSink sink,
                                       const ToolTick& tick) override
    {
        return launch(tool, arguments, std::move(sink), tick);
    }

private:
    QFuture<ToolOutput> launch(const QString& tool, const QStringList& arguments, const OutputSink& sink,
                               const ToolTick& tick)
    {
        auto result = std::make_shared<SettledPromise<ToolOutput>>();
        {
            const std::lock_guard lock(mutex_);
            calls_.push_back({tool, arguments, bool(tick)});
        }
        ++pending_;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive = alive_, tool, arguments, tick, result, sink] {
                if (!*alive)
                    return;
                --pending_;
                answer(tool, arguments, tick, result, sink);
            },
            Qt::QueuedConnection);
        return result->future();
    }

    enum class Way { onMainThread, offMainThread, held };
    struct Scripted
    {
        Answer answer;
        Way way = Way::onMainThread;
        bool writes = true;
    };
    struct Held
    {
        std::unique_ptr<QTimer> pace;
        std::function<void()> stopIfCancelled;
    };

    void script(Scripted scripted)
    {
        const std::lock_guard lock(mutex_);
        answers_.push_back(std::move(scripted));
    }

    // Succeeds with the output, handing its standard output to the sink
    // when there is one.
    static void succeed(const std::shared_ptr<SettledPromise<ToolOutput>>& result, ToolOutput output,
                        const OutputSink& sink)
    {
        if (sink) {
            try {
                sink(output.standardOutput);
            } catch (...) {
                result->fail(std::current_exception());
                return;
            }
            output.standardOutput.clear();
        }
        result->succeed(output);
    }

    void answer(const QString& tool, const QStringList& arguments, const ToolTick& tick,
                const std::shared_ptr<SettledPromise<ToolOutput>>& result, const OutputSink& sink)
    {
        Scripted scripted;
        {
            const std::lock_guard lock(mutex_);
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected run of " << tool.toStdString() << " " << arguments.join(' ').toStdString();
                result->fail(std::make_exception_ptr(VelkError::notImplemented(tool)));
                return;
            }
            scripted = std::move(answers_.front());
            answers_.pop_front();
        }
        const auto settle = [tool, arguments, tick, result, sink, answer = scripted.answer, writes = scripted.writes] {
            try {
                const ToolOutput output = answer(arguments, tick);
                if (writes)
                    writeOutput(tool, arguments);
                succeed(result, output, sink);
            } catch (...) {
                result->fail(std::current_exception());
            }
        };
        switch (scripted.way) {
        case Way::onMainThread: settle(); break;
        case Way::offMainThread: QThreadPool::globalInstance()->start(settle); break;
        case Way::held: hold(tool, arguments, tick, result, sink); break;
        }
    }

    // A run of ffmpeg that ends well has written its output, as the real tool
    // does: the file its arguments name last, unless that is its input, gets
    // a few bytes when it is there and empty, as the run's claim made it (an
    // answer may have written it itself).
    static void writeOutput(const QString& tool, const QStringList& arguments)
    {
        if (tool != QLatin1String("ffmpeg"))
            return;
        for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
            if (!arguments[i].startsWith(QLatin1String("file:")))
                continue;
            if (i > 0 && arguments[i - 1] == QLatin1String("-i"))
                return;
            QFile file(arguments[i].mid(5));
            const QFileInfo info(file.fileName());
            if (info.isFile() && info.size() == 0 && file.open(QIODevice::WriteOnly))
                file.write("scripted output");
            return;
        }
    }

    void hold(const QString& tool, const QStringList& arguments, const ToolTick& tick,
              const std::shared_ptr<SettledPromise<ToolOutput>>& result, const OutputSink& sink)
    {
        ++holding_;
        auto elapsed = std::make_shared<double>(0);
        held_.push_back({std::make_unique<QTimer>(), {}});
        QTimer* pace = held_.back().pace.get();
        // The run's result goes with the timer's connection.
        auto ended = std::make_shared<bool>(false);
        const auto end = [this, pace, ended] {
            *ended = true;
            pace->stop();
            pace->disconnect();
            --holding_;
        };
        // Held weakly: an ended run lets go of its result, which ends the
        // steps that wait for it.
        held_.back().stopIfCancelled = [weak = std::weak_ptr(result), ended, end] {
            const auto result = weak.lock();
            if (!result || *ended || !result->isCanceled())
                return;
            end();
            result->fail(std::make_exception_ptr(VelkError::userCancelled()));
        };
        QObject::connect(pace, &QTimer::timeout, [this, tool, arguments, tick, result, sink, elapsed, ended, end] {
            if (released_) {
                end();
                writeOutput(tool, arguments);
                succeed(result, {}, sink);
                return;
            }
            // A cancelled run stops, as a process run does.
            if (result->isCanceled()) {
                end();
                result->fail(std::make_exception_ptr(VelkError::userCancelled()));
                return;
            }
            if (tick && tick(*elapsed)) {
                ++stoppedByTick_;
                // The stop the tick brought may have ended it already.
                if (!*ended) {
                    end();
                    result->fail(std::make_exception_ptr(VelkError::userCancelled()));
                }
                return;
            }
            *elapsed += 0.2;
        });
        pace->start(20);
    }

    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    mutable std::mutex mutex_;
    std::deque<Scripted> answers_;
    std::vector<Call> calls_;
    std::vector<Held> held_;
    std::atomic<int> pending_ = 0;
    int holding_ = 0;
    int stoppedByTick_ = 0;
    bool released_ = false;
};
