/*
 * Holds the run's replacement services as file-wide objects, which the accessors hand out, and
 * serves the event loop while tests wait. The other waiting functions are built on waitUntil and
 * differ in the condition they give it. A stdout capture ends at the first request for its text or
 * at destruction.
 */
#include "support/TestEnvironment.h"

#include "support/InMemoryKeyValueStore.h"
#include "platform/KeyValueStore.h"
#include "support/RecordingSystemLog.h"
#include "platform/StandardPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QThread>

namespace halyard::test {

namespace {
InMemoryKeyValueStore store;
RecordingSystemLog recordingSystemLog;
std::unique_ptr<QTemporaryDir> supportDir;
} // namespace

void IsolatedEnvironment::SetUp()
{
    KeyValueStore::setStandard(&store);
    SystemLog::setStandard(&recordingSystemLog);
    supportDir = std::make_unique<QTemporaryDir>();
    StandardPaths::setApplicationSupportOverride(supportDir->path());
}

void IsolatedEnvironment::TearDown()
{
    KeyValueStore::setStandard(nullptr);
    SystemLog::setStandard(nullptr);
    supportDir.reset();
}

InMemoryKeyValueStore& settingsStore()
{
    return store;
}

RecordingSystemLog& systemLog()
{
    return recordingSystemLog;
}

QString applicationSupportPath()
{
    // There is a folder only between SetUp and TearDown.
    return supportDir->path();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // One last look, so that a change during the final wait still counts.
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

void keepRunning(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

double whereItStandsStill(const std::function<double()>& reading, int stillMs, int timeoutMs)
{
    double last = reading();
    QElapsedTimer still;
    still.start();
    waitUntil(
        [&] {
            const double now = reading();
            if (now != last) {
                last = now;
                // Each change restarts the wait: with stillMs 300, a last change at 200 ms ends it
                // at about 500.
                still.start();
            }
            return still.elapsed() >= stillMs;
        },
        timeoutMs);
    return last;
}

StdoutCapture::StdoutCapture()
{
    // Text buffered earlier would otherwise end up in the capture.
    fflush(stdout);
    ::testing::internal::CaptureStdout();
}

StdoutCapture::~StdoutCapture()
{
    text();
}

QString StdoutCapture::text()
{
    if (!finished_) {
        fflush(stdout);
        text_ = QString::fromStdString(::testing::internal::GetCapturedStdout());
        finished_ = true;
    }
    return text_;
}

} // namespace halyard::test
