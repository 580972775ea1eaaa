#pragma once

#include "services/tools/ToolTick.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>

// Everything a finished run printed.
struct ToolOutput
{
    QByteArray standardOutput;
    QByteArray standardError;
};

// Takes a run's standard output in pieces, in order, as the tool writes it;
// called on the main thread. What it throws stops the run, which then fails
// with that error.
using OutputSink = std::function<void(const QByteArray& piece)>;

// Runs ffmpeg or ffprobe. The process runner does it for real; tests script
// results and ticks through their own runner.
class ToolRunner
{
public:
    virtual ~ToolRunner() = default;

    // Starts the tool and returns at once; no thread waits while it works.
    // The future ends with everything the tool printed, or fails with
    // VelkError::toolNotExist, PlatformError when the tool cannot be started,
    // VelkError::userCancelled when the run was stopped, and
    // VelkError::toolRunFailed on a non-zero exit. Ticks come on the main
    // thread, 0 once the tool has started and then 0.2 more after every pause
    // of 200 ms; an answer of true stops the run. A run also stops when the
    // consumer cancels its future, when its runner goes away, and when the
    // application begins to quit; a run asked for once quitting has begun is
    // refused with VelkError::userCancelled. To tie a run to the object that
    // follows it, see tickOwnedBy().
    virtual QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick = {}) = 0;

    // Stops, there and then, the runs under way whose futures have been
    // cancelled; a runner otherwise hears of a cancel in its own time. For a
    // caller on the main thread that has just cancelled, so that the stop does
    // not wait for the event loop. A runner that only scripts results may do
    // nothing. Main thread.
    virtual void stopCancelledRuns() {}

    // start(), with standard output handed to `sink` instead of being kept
    // (the result's standardOutput is empty), for output too large to hold:
    // the sink has had every piece before the future ends. This default, for
    // runners that only script results, hands the whole output on at the end.
    virtual QFuture<ToolOutput> startStreaming(const QString& tool, const QStringList& arguments, OutputSink sink,
                                               const ToolTick& tick = {})
    {
        return start(tool, arguments, tick).then([sink = std::move(sink)](ToolOutput output) {
            sink(output.standardOutput);
            output.standardOutput.clear();
            return output;
        });
    }
};
