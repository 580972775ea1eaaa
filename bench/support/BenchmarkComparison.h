#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <vector>

// Timing the program against the same tool commands run by hand.
namespace BenchmarkComparison {

// "name: value unit", with a full stop as decimal separator.
void print(const char* name, double value, const char* unit, int decimals = 3);

double median(std::vector<double> values);

struct Timing
{
    double wall = 0; // seconds
    double cpu = 0;  // seconds of processor time, the tools' and this program's
    double own = 0;  // seconds of processor time of this program alone
};

// Wall time is what a user waits; processor time shows the same cost without
// what other programs on a busy machine take away, and this program's own
// share is what running a tool through the program adds to the tool.
Timing timingOf(const std::function<void()>& work);

struct Timings
{
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> own;

    void add(const Timing& timing);
};

// Waits for the work as the program's own receivers do, with the event loop
// running (tool runs and their ticks live there); a failure stops the
// benchmark.
template <typename T>
T awaitResult(QFuture<T> future)
{
    // The watcher wakes the loop when the work ends on another thread.
    QFutureWatcher<T> watcher;
    watcher.setFuture(future);
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    try {
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            return future.result();
    } catch (const std::exception& error) {
        qFatal("the work failed: %s", error.what());
    }
    if constexpr (!std::is_void_v<T>)
        return T();
}

// Both, run after run, taking turns at going first, so that neither gains from
// what the other left in the caches.
void sideBySide(int runs, const std::function<void()>& one, const std::function<void()>& other);

// "<name>_<baseline>_median", "<name>_<measured>_median", "<name>_overhead"
// (a ratio), the same for processor time, the program's own processor time
// and "<name>_own_cpu_overhead", that time as a ratio over the tools' own.
void printComparison(const QString& name, const char* baseline, const Timings& base, const char* measured,
                     const Timings& subject);

// The tool ("ffmpeg", "ffprobe") as the program finds it, started straight
// from here as a shell script would: no pipes, no ticks, input from and output
// to the null device. The baseline the program's own runs are measured
// against. A failed run stops the benchmark.
void runDirectly(const QString& tool, const QStringList& arguments);

// The same, without waiting: several runs at once, each awaited by its
// process id (or -1 for whichever ends first).
pid_t startDirectly(const QString& tool, const QStringList& arguments);
void awaitDirect(pid_t pid);

// Writes `copies` copies of the media file one after another into `output`
// without encoding again (ffmpeg's concat demuxer), for long test files made
// quickly from a short one.
void joinCopies(const QString& part, int copies, const QString& output);

// "hour.mp3" in the folder: an hour of a 440 Hz tone, silent for two seconds
// every 30, as stereo MP3 at 192 kbit/s; ten minutes encoded once and joined
// six times. Answers its path.
QString makeHourWithSilences(const QString& folder);

} // namespace BenchmarkComparison
