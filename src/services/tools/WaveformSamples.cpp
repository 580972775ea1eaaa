#include "services/tools/WaveformSamples.h"

#include "core/FutureError.h"
#include "core/NumberFormat.h"
#include "core/PoolTask.h"
#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/ToolOperation.h"
#include "services/tools/WaveformJoin.h"
#include "services/tools/WaveformPeaks.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace FFMpegService {

namespace {

// How long a stretch decodes before its first value. Lossy decoders start
// from silence after a seek (an MP3 frame leans on the one before it, AAC and
// Opus overlap theirs) and need a few frames to sound as they do when the
// file is decoded from its start.
constexpr double leadSeconds = 0.25;

// Runs started in one turn of the main thread's event loop: starting a child
// holds the loop for a moment, and all at once they would answer at once too.
constexpr int startsPerTurn = 2;

// A length as ffmpeg reads it, in whole microseconds.
QString microseconds(qint64 values, qint64 valuesPerSecond)
{
    return NumberFormat::integer(values * 1000000 / valuesPerSecond) + QStringLiteral("us");
}

QStringList peakArguments(const QUrl& file, qint64 valuesPerSecond, const WaveformSpan& span)
{
    QStringList arguments = commonInputArguments();
    if (const qint64 start = span.startMicroseconds(valuesPerSecond); start > 0)
        arguments << QStringLiteral("-ss") << NumberFormat::integer(start) + QStringLiteral("us");
    // A little more than the stretch, so that its last value is whole.
    if (span.count)
        arguments << QStringLiteral("-t") << microseconds(span.lead + *span.count + 2, valuesPerSecond);
    // No tags in the output: on a pipe ffmpeg cannot go back to write the
    // size of a long one, and the samples behind it could not be found.
    arguments << QStringLiteral("-i") << fileArgument(file) << QStringLiteral("-map_metadata") << QStringLiteral("-1")
              << QStringLiteral("-vn") << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-ac")
              << QStringLiteral("1") << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le") << QStringLiteral("-f")
              << QStringLiteral("wav") << QStringLiteral("-bitexact") << QStringLiteral("pipe:1");
    return arguments;
}

// One run's values.
QFuture<WaveformPart> readSpan(const QUrl& file, qint64 valuesPerSecond, const WaveformSpan& span,
                               const ToolTick& tick, ToolRunner& runner)
{
    auto peaks = std::make_shared<WaveformPeaks>(lastPathComponent(file), valuesPerSecond, span);
    const OutputSink sink = [peaks](const QByteArray& piece) { peaks->take(piece); };
    return runner.startStreaming(QStringLiteral("ffmpeg"), peakArguments(file, valuesPerSecond, span), sink, tick)
        .then([peaks](const ToolOutput&) { return peaks->finish(); });
}

// The whole file in one run.
QFuture<QList<float>> readWhole(const QUrl& file, qint64 valuesPerSecond, const ToolTick& tick, ToolRunner& runner)
{
    return readSpan(file, valuesPerSecond, {}, tick, runner).then([](WaveformPart part) {
        return std::move(part.values);
    });
}

// The stretches read side by side; see extractSamples().
class StretchedRead : public std::enable_shared_from_this<StretchedRead>
{
public:
    // Runs through the operation, and stops it when one of them fails.
    StretchedRead(QUrl file, qint64 valuesPerSecond, ToolTick dismiss, std::shared_ptr<ToolOperation> operation)
        : file_(std::move(file))
        , valuesPerSecond_(valuesPerSecond)
        , dismiss_(std::move(dismiss))
        , operation_(std::move(operation))
    {
    }

    // Reads a file of that duration in `count` stretches, their runs started
    // a few at a time from the main thread's event loop.
    QFuture<QList<float>> start(double duration, int count)
    {
        const qint64 total = qint64(std::ceil(duration * double(valuesPerSecond_)));
        const qint64 lead = qint64(leadSeconds * double(valuesPerSecond_));
        for (int i = 0; i < count; ++i) {
            WaveformSpan span{total * i / count, std::nullopt, 0};
            span.lead = std::min(span.first, lead);
            if (i + 1 < count)
                span.count = total * (i + 1) / count - span.first;
            spans_.push_back(span);
        }
        parts_.resize(spans_.size());
        remaining_ = count;
        startNextOnMainThread();
        return result_.future();
    }

private:
    // Whether the read has ended, so that its runs are no longer wanted.
    bool hasEnded() const { return ended_.load(); }

    void startNextOnMainThread()
    {
        QCoreApplication* const app = QCoreApplication::instance();
        if (app == nullptr) {
            fail(std::make_exception_ptr(VelkError::userCancelled()));
            return;
        }
        // Dropped with the event loop when the application quits first; the
        // read then fails as stopped.
        QMetaObject::invokeMethod(app, [read = shared_from_this()] { read->startNext(); }, Qt::QueuedConnection);
    }

    void startNext()
    {
        for (int started = 0; started < startsPerTurn && next_ < spans_.size() && !hasEnded(); ++started) {
            const size_t index = next_++;
            readSpan(file_, valuesPerSecond_, spans_[index], dismiss_, *operation_)
                .then([read = shared_from_this(), index](const QFuture<WaveformPart>& done) {
                    read->partEnded(index, done);
                });
        }
        if (next_ < spans_.size() && !hasEnded())
            startNextOnMainThread();
    }

    void partEnded(size_t index, const QFuture<WaveformPart>& done)
    {
        if (const std::exception_ptr error = FutureError::errorOf(done)) {
            fail(error);
            return;
        }
        std::vector<WaveformPart> parts;
        {
            const std::lock_guard lock(mutex_);
            parts_[index] = done.result();
            if (--remaining_ > 0 || hasEnded())
                return;
            parts = std::move(parts_);
        }
        if (!endsWhereExpected(parts)) {
            // The duration was wrong: the file is read as it really is.
            readAgainInOneRun();
            return;
        }
        // Joined on the pool, and handed over from there: a long file's
        // values take a while to copy. A join that throws fails the read.
        PoolTask::run([read = shared_from_this(), parts = std::move(parts)]() mutable {
            std::optional<QList<float>> joined;
            try {
                joined = WaveformJoin::join(parts);
            } catch (...) {
                read->fail(std::current_exception());
                return;
            }
            if (joined)
                read->succeed(*joined);
            else
                read->readAgainInOneRun();
        });
    }

    // Every stretch but the last is whole, and the last holds audio.
    static bool endsWhereExpected(const std::vector<WaveformPart>& parts)
    {
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i + 1 < parts.size() ? !parts[i].whole : parts[i].ownCount() <= 0)
                return false;
        }
        return true;
    }

    void readAgainInOneRun()
    {
        readWhole(file_, valuesPerSecond_, dismiss_, *operation_)
            .then([read = shared_from_this()](const QFuture<QList<float>>& whole) {
                if (const std::exception_ptr error = FutureError::errorOf(whole))
                    read->fail(error);
                else
                    read->succeed(whole.result());
            });
    }

    // The first end wins; only it touches the result.
    void succeed(const QList<float>& values)
    {
        if (!ended_.exchange(true))
            result_.succeed(values);
    }

    // The other runs are no longer wanted: they stop at once, and those not
    // started yet never start.
    void fail(const std::exception_ptr& error)
    {
        if (ended_.exchange(true))
            return;
        operation_->stop();
        result_.fail(error);
    }

    const QUrl file_;
    const qint64 valuesPerSecond_;
    const ToolTick dismiss_;
    const std::shared_ptr<ToolOperation> operation_;
    std::vector<WaveformSpan> spans_;
    // The next stretch to start; main thread.
    size_t next_ = 0;
    // The parts and the count still to come; given by runs that may end on
    // any thread.
    std::mutex mutex_;
    std::vector<WaveformPart> parts_;
    int remaining_ = 0;
    std::atomic<bool> ended_ = false;
    SettledPromise<QList<float>> result_;
};

} // namespace

int waveformStretchCount(double duration, int cores)
{
    if (!std::isfinite(duration) || duration <= stretchedWaveformSeconds)
        return 1;
    // On one processor the runs would only take turns: one run is read.
    return std::clamp(cores, 1, mostWaveformStretches);
}

QFuture<QList<float>> extractSamples(const QUrl& file, qint64 targetSamples, const ToolTick& dismiss,
                                     ToolRunner& runner, double knownDuration)
{
    return extractSamplesInStretches(file, targetSamples, dismiss, runner, knownDuration,
                                     waveformStretchCount(knownDuration));
}

QFuture<QList<float>> extractSamplesInStretches(const QUrl& file, qint64 targetSamples, const ToolTick& dismiss,
                                                ToolRunner& runner, double duration, int count)
{
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
    // Held weakly by the work, which the operation outlives.
    const std::weak_ptr<ToolOperation> tools = operation;
    const QFuture<QList<float>> read = checkInput(file)
        .then([file, targetSamples, dismiss, tools, duration, count]() -> QFuture<QList<float>> {
            const std::shared_ptr<ToolOperation> operation = tools.lock();
            if (!operation)
                return QtFuture::makeExceptionalFuture<QList<float>>(VelkError::userCancelled());
            if (count <= 1 || !(duration > 0))
                return readWhole(file, targetSamples, dismiss, *operation);
            return std::make_shared<StretchedRead>(file, targetSamples, dismiss, operation)->start(duration, count);
        })
        .unwrap();
    return operation->follow(read);
}

} // namespace FFMpegService
