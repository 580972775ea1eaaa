#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class InMemoryKeyValueStore;
class RecordingSystemLog;

namespace halyard::test {

// Keeps every test binary away from the user's real settings, files and system
// log: the standard settings store is an in-memory one, the application data
// folder is a temporary folder and the standard system log only records, all
// for the whole run.
class IsolatedEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

// The in-memory store installed for the run.
InMemoryKeyValueStore& settingsStore();

// The recording system log installed for the run.
RecordingSystemLog& systemLog();

// The temporary application data folder of the run.
QString applicationSupportPath();

// Processes events until the condition holds or the time is up; answers the
// condition's last value.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Processes events for a while: lets what the event loop drives (a device
// being fed, timers) run.
void keepRunning(int milliseconds);

// Processes events until the reading has not changed for stillMs (or the
// time is up); answers its last value.
double whereItStandsStill(const std::function<double()>& reading, int stillMs = 300, int timeoutMs = 10000);

// Everything a test printed to standard output while the capture was alive.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    QString text();

private:
    bool finished_ = false;
    QString text_;
};

} // namespace halyard::test
