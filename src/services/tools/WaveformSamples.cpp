#include "services/tools/WaveformSamples.h"

#include "core/NumberFormat.h"
#include "core/PoolTask.h"
#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "core/FutureError.h"
#include "services/tools/OutputRuns.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/WaveformPeaks.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace FFMpegService {

namespace {

// The values one run makes: from `firstValue` on, `count` of them or up to
// the end of the audio, after `lead` values decoded before them and dropped.
struct Stretch
{
    qint64 firstValue = 0;
    std::optional<qint64> count;
    qint64 lead = 0;
};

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

QStringList peakArguments(const QUrl& file, qint64 valuesPerSecond, const Stretch& stretch)
{
    QStringList arguments = commonInputArguments();
    const qint64 start = stretch.firstValue - stretch.lead;
    if (start > 0)
        arguments << QStringLiteral("-ss") << microseconds(start, valuesPerSecond);
    // A little more than the stretch, so that its last value is whole.
    if (stretch.count)
        arguments << QStringLiteral("-t") << microseconds(stretch.lead + *stretch.count + 2, valuesPerSecond);
    arguments << QStringLiteral("-i") << fileArgument(file) << QStringLiteral("-vn") << QStringLiteral("-sn")
              << QStringLiteral("-dn") << QStringLiteral("-ac") << QStringLiteral("1") << QStringLiteral("-c:a")
              << QStringLiteral("pcm_s16le") << QStringLiteral("-f") << QStringLiteral("wav")
              << QStringLiteral("-bitexact") << QStringLiteral("pipe:1");
    return arguments;
}

// One run's values. `abandoned` answers true once the run's values are no
// longer wanted; the run then stops at its next piece of output.
QFuture<QList<float>> readStretch(const QUrl& file, qint64 valuesPerSecond, const Stretch& stretch,
                                  const ToolTick& tick, ToolRunner& runner,
                                  const std::function<bool()>& abandoned = {})
{
    std::optional<qint64> count;
    if (stretch.count)
        count = stretch.lead + *stretch.count;
    auto peaks = std::make_shared<WaveformPeaks>(lastPathComponent(file), valuesPerSecond,
                                                 stretch.firstValue - stretch.lead, count);
    const OutputSink sink = [peaks, abandoned](const QByteArray& piece) {
        if (abandoned && abandoned())
            throw VelkError::userCancelled();
        peaks->take(piece);
    };
    return runner.startStreaming(QStringLiteral("ffmpeg"), peakArguments(file, valuesPerSecond, stretch), sink, tick)
        .then([peaks, lead = stretch.lead](const ToolOutput&) { return peaks->finish().mid(lead); });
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
            Stretch stretch{total * i / count, std::nullopt, 0};
            stretch.lead = std::min(stretch.firstValue, lead);
            if (i + 1 < count)
                stretch.count = total * (i + 1) / count - stretch.firstValue;
            expected_.push_back(stretch.count);
            readStretch(file_, valuesPerSecond_, stretch, tick, *runner_, abandoned)
                .then([read = shared_from_this(), i](const QFuture<QList<float>>& done) { read->ended(i, done); });
        }
        return result_.future();
    }

private:
    void ended(int index, const QFuture<QList<float>>& done)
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
            readStretch(file_, valuesPerSecond_, {}, dismiss_, *runner_)
                .then([keep = shared_from_this(), result](const QFuture<QList<float>>& whole) {
                    if (const std::exception_ptr error = FutureError::errorOf(whole))
                        result->fail(error);
                    else
                        result->succeed(whole.result());
                });
            return;
        }
        // Joined off the main thread: an hour of values is tens of megabytes
        // to copy, more than one turn of the event loop should take.
        PoolTask::run([parts = std::exchange(parts_, {})]() mutable {
            QList<float> joined;
            qsizetype size = 0;
            for (const QList<float>& part : parts)
                size += part.size();
            joined.reserve(size);
            for (QList<float>& part : parts) {
                joined.append(part);
                part = {};
            }
            return joined;
        }).then(QCoreApplication::instance(), [keep = shared_from_this()](const QFuture<QList<float>>& joined) {
            if (const std::exception_ptr error = FutureError::errorOf(joined))
                keep->result_.fail(error);
            else
                keep->result_.succeed(joined.result());
        });
    }

    // Every stretch but the last is whole, and the last holds audio.
    bool endsWhereExpected() const
    {
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (expected_[i] ? parts_[i].size() != *expected_[i] : parts_[i].isEmpty())
                return false;
        }
        return true;
    }

    const QUrl file_;
    const qint64 valuesPerSecond_;
    const ToolTick dismiss_;
    ToolRunner* const runner_;
    std::vector<QList<float>> parts_;
    std::vector<std::optional<qint64>> expected_;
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
                return readStretch(file, targetSamples, {}, dismiss, *tools);
            return std::make_shared<StretchedRead>(file, targetSamples, dismiss, *tools)->start(duration, count);
        })
        .unwrap();
}

} // namespace FFMpegService
