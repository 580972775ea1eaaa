#include "services/tools/WaveformSamples.h"

#include "core/NumberFormat.h"
#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "core/FutureError.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/WaveformPeaks.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace FFMpegService {

namespace {

// How long a stretch decodes before its first value. Lossy decoders start
// from silence after a seek (an MP3 frame leans on the one before it, AAC and
// Opus overlap theirs) and need a few frames to sound as they do when the
// file is decoded from its start.
constexpr double leadSeconds = 0.25;

// A time as ffmpeg reads it, in whole microseconds; rounded down, so that a
// seek never passes the first sample of the stretch's first value.
QString microseconds(qint64 values, qint64 valuesPerSecond)
{
    return NumberFormat::integer(values * 1000000 / valuesPerSecond) + QStringLiteral("us");
}

QStringList peakArguments(const QUrl& file, qint64 valuesPerSecond, const WaveformSpan& span)
{
    QStringList arguments = commonInputArguments();
    const qint64 start = span.first - span.lead;
    if (start > 0)
        arguments << QStringLiteral("-ss") << microseconds(start, valuesPerSecond);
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

// One run's values. `abandoned` answers true once the run's values are no
// longer wanted; the run then stops at its next piece of output.
QFuture<WaveformPart> readSpan(const QUrl& file, qint64 valuesPerSecond, const WaveformSpan& span,
                               const ToolTick& tick, ToolRunner& runner, const std::function<bool()>& abandoned = {})
{
    auto peaks = std::make_shared<WaveformPeaks>(lastPathComponent(file), valuesPerSecond, span);
    const OutputSink sink = [peaks, abandoned](const QByteArray& piece) {
        if (abandoned && abandoned())
            throw VelkError::userCancelled();
        peaks->take(piece);
    };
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
    StretchedRead(QUrl file, qint64 valuesPerSecond, ToolTick dismiss, ToolRunner& runner)
        : file_(std::move(file))
        , valuesPerSecond_(valuesPerSecond)
        , dismiss_(std::move(dismiss))
        , runner_(&runner)
    {
    }

    // Starts `count` runs over a file of that duration.
    QFuture<QList<float>> start(double duration, int count)
    {
        const qint64 total = qint64(std::ceil(duration * double(valuesPerSecond_)));
        const qint64 lead = qint64(leadSeconds * double(valuesPerSecond_));
        parts_.resize(count);
        remaining_ = count;
        const std::weak_ptr<StretchedRead> weak = weak_from_this();
        // A stretch's run stops once the read has ended without it.
        const auto abandoned = [weak] {
            const auto held = weak.lock();
            return !held || held->result_.isFinished();
        };
        const ToolTick tick = [abandoned, dismiss = dismiss_](double elapsed) {
            return abandoned() || (dismiss && dismiss(elapsed));
        };
        for (int i = 0; i < count; ++i) {
            WaveformSpan span{total * i / count, std::nullopt, 0};
            span.lead = std::min(span.first, lead);
            if (i + 1 < count)
                span.count = total * (i + 1) / count - span.first;
            readSpan(file_, valuesPerSecond_, span, tick, *runner_, abandoned)
                .then([read = shared_from_this(), i](const QFuture<WaveformPart>& done) { read->ended(i, done); });
        }
        return result_.future();
    }

private:
    void ended(int index, const QFuture<WaveformPart>& done)
    {
        if (result_.isFinished())
            return;
        if (const std::exception_ptr error = FutureError::errorOf(done)) {
            result_.fail(error);
            return;
        }
        parts_[size_t(index)] = done.result();
        if (--remaining_ > 0)
            return;
        if (!endsWhereExpected()) {
            // The duration was wrong: the file is read as it really is.
            const auto result = &result_;
            readWhole(file_, valuesPerSecond_, dismiss_, *runner_)
                .then([keep = shared_from_this(), result](const QFuture<QList<float>>& whole) {
                    if (const std::exception_ptr error = FutureError::errorOf(whole))
                        result->fail(error);
                    else
                        result->succeed(whole.result());
                });
            return;
        }
        qsizetype size = 0;
        for (const WaveformPart& part : parts_)
            size += part.ownCount();
        QList<float> joined(size);
        float* at = joined.data();
        for (WaveformPart& part : parts_) {
            at = std::copy(part.values.cbegin() + part.lead, part.values.cend(), at);
            part.values = {};
        }
        result_.succeed(std::move(joined));
    }

    // Every stretch but the last is whole, and the last holds audio.
    bool endsWhereExpected() const
    {
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (i + 1 < parts_.size() ? !parts_[i].whole : parts_[i].ownCount() <= 0)
                return false;
        }
        return true;
    }

    const QUrl file_;
    const qint64 valuesPerSecond_;
    const ToolTick dismiss_;
    ToolRunner* const runner_;
    std::vector<WaveformPart> parts_;
    int remaining_ = 0;
    SettledPromise<QList<float>> result_;
};

} // namespace

int waveformStretchCount(double duration)
{
    if (!std::isfinite(duration) || duration <= stretchedWaveformSeconds)
        return 1;
    return std::max(2, QThread::idealThreadCount());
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
    ToolRunner* const tools = &runner;
    return checkInput(file)
        .then([file, targetSamples, dismiss, tools, duration, count]() -> QFuture<QList<float>> {
            if (count <= 1 || !(duration > 0))
                return readWhole(file, targetSamples, dismiss, *tools);
            return std::make_shared<StretchedRead>(file, targetSamples, dismiss, *tools)->start(duration, count);
        })
        .unwrap();
}

} // namespace FFMpegService
