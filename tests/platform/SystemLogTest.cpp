/*
 * Covers the syslog-backed log's mapping of types to priorities and its text format, the choice of
 * the standard log, and the recording log that tests use in its place. The recording log is
 * written to by several threads at once and must lose no entry.
 */
#include "support/RecordingSystemLog.h"
#include "platform/SyslogSystemLog.h"
#include "platform/SystemLog.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <syslog.h>

#include <thread>
#include <vector>

namespace {

TEST(SyslogSystemLog, MapsEachTypeToItsPriority)
{
    struct Case { SystemLogType type; int priority; };
    const Case cases[] = {
        {SystemLogType::debug, LOG_DEBUG},
        {SystemLogType::info, LOG_INFO},
        {SystemLogType::error, LOG_ERR},
        {SystemLogType::fault, LOG_CRIT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyslogSystemLog::priority(c.type), c.priority) << static_cast<int>(c.type);
}

TEST(SyslogSystemLog, TagsTheUnchangedMessageWithSubsystemAndCategory)
{
    // The line break and the %s must come through as they are, neither split nor taken as a
    // format.
    EXPECT_EQ(SyslogSystemLog::entryText(QStringLiteral("com.yourapp"), QStringLiteral("Application"),
                                         QStringLiteral("first\nsecond %s")),
              QStringLiteral("[com.yourapp:Application] first\nsecond %s"));
}

TEST(SystemLog, StandardIsTheInstalledLogElseSyslog)
{
    RecordingSystemLog mine;
    SystemLog::setStandard(&mine);
    EXPECT_EQ(&SystemLog::standard(), &mine);

    SystemLog::setStandard(nullptr);
    EXPECT_NE(dynamic_cast<SyslogSystemLog*>(&SystemLog::standard()), nullptr);

    // Null would leave syslog in place, so the log of the test environment is installed again for
    // the tests that follow.
    SystemLog::setStandard(&halyard::test::systemLog());
}

TEST(RecordingSystemLog, KeepsEveryEntryFromManyThreadsInEachThreadsOrder)
{
    RecordingSystemLog log;
    constexpr int threadCount = 4;
    constexpr int perThread = 250;
    std::vector<std::thread> writers;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run.
        writers.emplace_back([&log, t] {
            for (int i = 0; i < perThread; ++i)
                log.write(QString::number(t), QStringLiteral("Test"), SystemLogType::info, QString::number(i));
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    const QList<RecordingSystemLog::Entry> entries = log.entries();
    ASSERT_EQ(entries.size(), threadCount * perThread);
    // Holds the next number expected from each thread. Entries may interleave freely, as in 0:0,
    // 1:0, 0:1, but each thread's own must count up from 0.
    std::vector<int> next(threadCount, 0);
    for (const RecordingSystemLog::Entry& entry : entries) {
        const int t = entry.subsystem.toInt();
        EXPECT_EQ(entry.message.toInt(), next[t]++);
    }

    log.clear();
    EXPECT_TRUE(log.entries().isEmpty());
}

} // namespace
