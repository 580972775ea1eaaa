/*
 * Google Test cases for VelkLogger: the text it formats, its levels, and the log files it keeps.
 * The format tests pass a fixed time and compare exact text. The file tests point the application
 * support folder at a temporary one, build a logger over a recording system log, then look at both
 * that record and the bytes on disk. A file write may still be pending when log() returns, so a
 * test first calls something that waits for it, such as logFileName() or readLogs(), or destroys
 * the logger. The last test goes through the shared instance instead.
 */
#include "core/DateFormat.h"
#include "core/VelkLogger.h"
#include "support/RecordingSystemLog.h"
#include "platform/StandardPaths.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Level = VelkLogger::Level;

// Dec 15, 2026 at 3:45:29 AM: a date text of 26 characters.
QDateTime fixedTime()
{
    return QDateTime(QDate(2026, 12, 15), QTime(3, 45, 29));
}

TEST(VelkLoggerFormat, FileLinesOfAMessage)
{
    const QString head = QStringLiteral("[Dec 15, 2026 at 3:45:29 AM] ");
    // Later lines of a message are indented by the width of the head: 26 characters of date text
    // plus two brackets and a space make 29.
    const QString blanks(29, QLatin1Char(' '));
    struct Case { QString message; Level level; QString expected; };
    // Every piece of a split message gets the tag, even an empty one, so "a\n" yields two tagged
    // lines and an empty message yields one. A carriage return followed by a line feed counts as
    // two breaks: "a\r\nb" gives a, an empty line, then b.
    const Case cases[] = {
        {QStringLiteral("Started"), Level::info, head + QStringLiteral("[INFO] Started\n")},
        {QStringLiteral("a\nb"), Level::warn, head + QStringLiteral("[WARN] a\n") + blanks + QStringLiteral("[WARN] b\n")},
        {QString(), Level::debug, head + QStringLiteral("[DEBUG] \n")},
        {QStringLiteral("a\n"), Level::error, head + QStringLiteral("[ERROR] a\n") + blanks + QStringLiteral("[ERROR] \n")},
        {QStringLiteral("a\r\nb"), Level::info,
         head + QStringLiteral("[INFO] a\n") + blanks + QStringLiteral("[INFO] \n") + blanks + QStringLiteral("[INFO] b\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelkLogger::formatLine(c.message, c.level, fixedTime()), c.expected) << c.message.toStdString();
}

TEST(VelkLoggerFormat, EveryPlatformNewlineEndsALine)
{
    // Six separators stand between the seven letters: vertical tab, form feed, carriage return,
    // next line (U+0085), line separator (U+2028) and paragraph separator (U+2029). Each must come
    // out as a plain line feed.
    const QString message = QStringLiteral("a\vb\fc\rd") + QChar(0x0085) + QStringLiteral("e") + QChar(0x2028)
        + QStringLiteral("f") + QChar(0x2029) + QStringLiteral("g");
    const QStringList lines = VelkLogger::formatLine(message, Level::info, fixedTime()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8); // seven lines and the empty text after the last line feed
    const QString parts = QStringLiteral("abcdefg");
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(lines[i], QString(29, QLatin1Char(' ')) + QStringLiteral("[INFO] ") + parts[i]);
}

TEST(VelkLoggerFormat, ContinuationTagsStandUnderTheFirstTagWhateverTheDateLength)
{
    // One digit of day and of hour gives a date text of 25 characters, two digits of each give 27.
    // With the brackets and the space the tag then starts at column 28 or 30, so a fixed indent
    // would fail one of the two.
    const QDateTime times[] = {QDateTime(QDate(2026, 1, 1), QTime(1, 0, 0)), QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59))};
    for (const QDateTime& time : times) {
        const QStringList lines = VelkLogger::formatLine(QStringLiteral("a\nb"), Level::warn, time).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        const qsizetype column = DateFormat::mediumDateTime(time).size() + 3;
        EXPECT_EQ(lines[0].indexOf(QStringLiteral("[WARN] a")), column);
        EXPECT_EQ(lines[1], QString(column, QLatin1Char(' ')) + QStringLiteral("[WARN] b"));
    }
}

TEST(VelkLoggerLevel, RawValuesAreTheTagsAndNothingElseMakesALevel)
{
    struct Case { Level level; const char* tag; };
    const Case cases[] = {{Level::debug, "DEBUG"}, {Level::info, "INFO"}, {Level::warn, "WARN"}, {Level::error, "ERROR"}};
    for (const Case& c : cases) {
        EXPECT_EQ(VelkLogger::rawValue(c.level), QLatin1String(c.tag));
        EXPECT_EQ(VelkLogger::levelFromRawValue(QLatin1String(c.tag)), c.level);
    }
    // Matching is exact: case counts, blanks are not trimmed, and a longer word that begins with a
    // tag is refused. A refusal gives nullopt, not some default level.
    for (const char* text : {"warn", "Warn", "", " WARN", "WARNING"})
        EXPECT_EQ(VelkLogger::levelFromRawValue(QLatin1String(text)), std::nullopt) << text;
}

// Every test gets a folder of its own, so loggers made within one second (and
// so sharing a file name) never meet.
class VelkLoggerFiles : public ::testing::Test
{
protected:
    // A fatal failure here makes Google Test skip the test body, so no test runs against a folder
    // that was never created.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        StandardPaths::setApplicationSupportOverride(folder.path());
    }

    void TearDown() override
    {
        // Destroying the logger finishes its pending writes, so it goes before the override moves
        // back to the folder used by the rest of the test run.
        logger.reset();
        StandardPaths::setApplicationSupportOverride(halyard::test::applicationSupportPath());
    }

    // A test that needs another support folder sets the override before calling this. The fixture
    // keeps ownership, so the returned reference is valid until TearDown() or the next call.
    VelkLogger& makeLogger()
    {
        logger = std::make_unique<VelkLogger>(QStringLiteral("com.test"), &systemLog);
        return *logger;
    }

    QString logFolder() const { return folder.path() + QStringLiteral("/log"); }
    QString pathOf(const QString& name) const { return logFolder() + QLatin1Char('/') + name + QStringLiteral(".log"); }

    // Gives an empty array both for a file that cannot be opened and for an empty one, so a check
    // that must tell them apart needs QFileInfo::exists().
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Fills a file with x bytes and no line feed, so a later count of line feeds sees only logged
    // lines. A failed assertion returns from this helper alone; the calling test carries on.
    static void writeBytes(const QString& path, qint64 size)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(QByteArray(size, 'x')), size);
    }

    // Declared before the logger, as is systemLog, so that both outlive it: members are destroyed
    // in reverse order, and the logger holds a pointer to systemLog.
    QTemporaryDir folder;
    RecordingSystemLog systemLog;
    std::unique_ptr<VelkLogger> logger;
};

TEST_F(VelkLoggerFiles, NamesTheFileByTheStartTimeAndWritesNothingUntilTheFirstLine)
{
    VelkLogger& log = makeLogger();
    const QString name = log.logFileName();
    // Only the shape can be checked, since the start time comes from the real clock: a start at
    // 3:45:29 on Dec 15, 2026 would give 2026_12_15_03_45_29.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}$")).match(name).hasMatch()) << name.toStdString();
    // This has to come before the call to logDirectory(), after which the folder is expected to
    // exist.
    EXPECT_FALSE(QFileInfo::exists(logFolder()));
    EXPECT_EQ(log.readLogs(), std::nullopt);

    EXPECT_EQ(log.logDirectory(), QUrl::fromLocalFile(logFolder()));
    EXPECT_TRUE(QFileInfo(logFolder()).isDir());
    EXPECT_EQ(log.logFileURL(), QUrl::fromLocalFile(pathOf(name)));
    EXPECT_EQ(log.maxFileSize(), 2097152);
    EXPECT_EQ(log.subsystem(), QStringLiteral("com.test"));
}

TEST_F(VelkLoggerFiles, SystemLogGetsTheRawMessageAtTheLevelsType)
{
    VelkLogger& log = makeLogger();
    struct Case { Level level; SystemLogType type; };
    // The system log types sit one step higher than the level names suggest: warn is recorded as
    // error, and error as fault.
    const Case cases[] = {{Level::debug, SystemLogType::debug}, {Level::info, SystemLogType::info},
                          {Level::warn, SystemLogType::error}, {Level::error, SystemLogType::fault}};
    const QString message = QStringLiteral("first line\nsecond line");
    for (const Case& c : cases) {
        // Clearing first lets the comparison below demand exactly one entry for each call. The
        // entry holds the message whole, without date, tag or splitting, and is read with no wait,
        // so log() must hand it over before returning.
        systemLog.clear();
        log.log(message, c.level);
        const RecordingSystemLog::Entry expected{QStringLiteral("com.test"), QStringLiteral("Application"), c.type, message};
        EXPECT_EQ(systemLog.entries(), QList<RecordingSystemLog::Entry>{expected}) << VelkLogger::rawValue(c.level).toStdString();
    }
}

TEST_F(VelkLoggerFiles, ReadLogsSeesTheLineLoggedJustBefore)
{
    VelkLogger& log = makeLogger();
    log.log(QStringLiteral("first"), Level::info);
    log.log(QStringLiteral("a\nb"), Level::warn);
    const std::optional<QString> text = log.readLogs();
    ASSERT_TRUE(text.has_value());
    const QStringList lines = text->split(QLatin1Char('\n'));
    // One line for the first message, two for the second, and the empty text after the last line
    // feed.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('['))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] [INFO] first")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] [WARN] a")));
    // Only lines of the same message are compared, because they share one date text. The first
    // message may carry a date of another length.
    EXPECT_EQ(lines[1].indexOf(QStringLiteral("[WARN]")), lines[2].indexOf(QStringLiteral("[WARN]")));
    EXPECT_TRUE(lines[2].trimmed() == QStringLiteral("[WARN] b"));
    EXPECT_EQ(lines[3], QString());
}

TEST_F(VelkLoggerFiles, ClearLogsRemovesTheFileAndTheNextLineRecreatesIt)
{
    VelkLogger& log = makeLogger();
    const QString path = pathOf(log.logFileName());

    log.clearLogs(); // nothing to remove yet
    EXPECT_FALSE(QFileInfo::exists(path));

    log.log(QStringLiteral("before clearing"), Level::info);
    // The line logged just before may still be pending, so clearing has to take its turn after
    // that write; otherwise the write would bring the file back.
    log.clearLogs();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(log.readLogs(), std::nullopt);

    log.log(QStringLiteral("after clearing"), Level::info);
    const std::optional<QString> text = log.readLogs();
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->contains(QStringLiteral("before clearing")));
    EXPECT_TRUE(text->endsWith(QStringLiteral("] [INFO] after clearing\n")));
    // Clearing does not start a new name: the recreated file has the same path as the removed one.
    EXPECT_EQ(log.logFileURL(), QUrl::fromLocalFile(path));
}

TEST_F(VelkLoggerFiles, RollsOverOnlyWhenALinePassesTheMaximumSize)
{
    const qint64 max = VelkLogger::defaultMaxFileSize;
    const QString message = QStringLiteral("reaches the limit");
    // The line's length follows the clock (one or two digits of day and hour);
    // when it changes between measuring and logging, start again in a fresh folder.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Declared before the logger, so that at the end of an attempt the logger is destroyed
        // while its folder still exists.
        QTemporaryDir attemptFolder;
        StandardPaths::setApplicationSupportOverride(attemptFolder.path());
        VelkLogger log(QStringLiteral("com.test"), &systemLog);
        const QString name = log.logFileName();
        const QString path = log.logFileURL()->toLocalFile();

        // Measures the line as UTF-8 bytes, then leaves exactly that much room. With the date text
        // of 26 characters the line takes 29 + 7 + 17 + 1 = 54 bytes, so the filler is max - 54
        // and the logged line brings the file to max.
        const qint64 lineSize = VelkLogger::formatLine(message, Level::info).toUtf8().size();
        writeBytes(path, max - lineSize);
        log.log(message, Level::info);
        // Asking for the name also waits for the write, so the size read next is final. Any size
        // other than max means the measured and the written line differed in length.
        const QString nameAfterLimit = log.logFileName();
        if (QFileInfo(path).size() != max)
            continue;

        EXPECT_EQ(nameAfterLimit, name) << "a file of exactly the maximum size stays current";

        // The line that crosses the limit still goes into the full file, and only then does the
        // name move on. The old file therefore ends slightly above the maximum.
        log.log(QStringLiteral("passes the limit"), Level::info);
        EXPECT_EQ(log.logFileName(), name + QStringLiteral(" 1"));
        EXPECT_TRUE(contentOf(path).endsWith("] [INFO] passes the limit\n"));

        log.log(QStringLiteral("starts the next file"), Level::info);
        EXPECT_EQ(log.logFileURL()->toLocalFile(), QFileInfo(path).absolutePath() + QLatin1Char('/') + name + QStringLiteral(" 1.log"));
        const std::optional<QString> next = log.readLogs();
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(next->endsWith(QStringLiteral("] [INFO] starts the next file\n")));
        return;
    }
    FAIL() << "the clock kept changing the line's length";
}

TEST_F(VelkLoggerFiles, EachRolloverCountsOnFromTheSameStem)
{
    VelkLogger& log = makeLogger();
    const QString name = log.logFileName();
    // All three files already stand at the maximum, so one line is enough to push each of them
    // over. Existing files are appended to, not skipped or emptied.
    const QString suffixes[] = {QString(), QStringLiteral(" 1"), QStringLiteral(" 2")};
    for (const QString& suffix : suffixes)
        writeBytes(pathOf(name + suffix), VelkLogger::defaultMaxFileSize);

    for (int i = 1; i <= 3; ++i) {
        log.log(QStringLiteral("line %1").arg(i), Level::info);
        EXPECT_EQ(log.logFileName(), name + QLatin1Char(' ') + QString::number(i));
        EXPECT_TRUE(contentOf(pathOf(name + suffixes[i - 1])).endsWith(QStringLiteral("] [INFO] line %1\n").arg(i).toUtf8()));
    }

    // No file with suffix " 3" was prepared, so this line starts it and stays far below the limit,
    // leaving the name unchanged.
    log.log(QStringLiteral("line 4"), Level::info);
    EXPECT_EQ(log.logFileName(), name + QStringLiteral(" 3"));
    const std::optional<QString> last = log.readLogs();
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->endsWith(QStringLiteral("] [INFO] line 4\n")));
    EXPECT_EQ(last->count(QLatin1Char('\n')), 1);
}

// Keeps a program running from a given file: even root may not open such a
// file for writing, so it stands for any log file that refuses appending.
struct RunningProgram
{
    // The argument is meant for the sleep program, which then runs for 30 seconds unless stopped.
    // start() does not wait for the launch, so the caller checks waitForStarted().
    explicit RunningProgram(const QString& path) { process.start(path, {QStringLiteral("30")}); }
    ~RunningProgram() { stop(); }
    // May be called more than once: the test stops the program early and the destructor calls this
    // again. Waiting after the kill matters because the file can refuse writing until the process
    // has really ended.
    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QProcess process;
};

TEST_F(VelkLoggerFiles, AFileThatRefusesAppendingLosesOnlyThatLineAndSaysSo)
{
    VelkLogger& log = makeLogger();
    const QString path = pathOf(log.logFileName());
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "no sleep program";
    QDir().mkpath(logFolder());
    // QFile::copy() carries the permissions over, which keeps the copy executable, and it refuses
    // to replace an existing file, so this must happen before anything is logged.
    ASSERT_TRUE(QFile::copy(sleep, path));
    const QByteArray earlier = contentOf(path);

    RunningProgram program(path);
    ASSERT_TRUE(program.process.waitForStarted());
    // Tries the same kind of opening that the test relies on being refused. Append mode leaves the
    // program's bytes alone if the opening succeeds after all.
    if (QFile probe(path); probe.open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "this system lets a running program's file be written";

    halyard::test::StdoutCapture capture;
    log.log(QStringLiteral("lost line"), Level::error);
    log.logFileName(); // waits for the write
    const QString printed = capture.text();
    EXPECT_TRUE(printed.startsWith(QStringLiteral("VelkLogger: write failed \u2014 "))) << printed.toStdString();
    EXPECT_EQ(printed.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(printed.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(contentOf(path), earlier);

    // Once the program has ended the same file accepts writes again. The next line must land
    // behind the untouched program bytes, which shows that a failed write does not stop later
    // ones.
    program.stop();
    log.log(QStringLiteral("next line"), Level::info);
    log.logFileName();
    const QByteArray now = contentOf(path);
    EXPECT_TRUE(now.startsWith(earlier));
    EXPECT_TRUE(now.endsWith("] [INFO] next line\n"));
}

TEST_F(VelkLoggerFiles, AFolderThatCannotBeMadeIsReportedAndNothingIsRead)
{
    // A file where the application data folder should be.
    const QString blocker = folder.path() + QStringLiteral("/not-a-folder");
    writeBytes(blocker, 1);
    // The log folder would now lie beneath a regular file, so it cannot be created. The override
    // is set before the logger is made.
    StandardPaths::setApplicationSupportOverride(blocker);
    VelkLogger& log = makeLogger();

    halyard::test::StdoutCapture capture;
    log.log(QStringLiteral("nowhere to go"), Level::info);
    // Serves two ends: it waits for the failed write, so the report is printed before the capture
    // is read, and it shows that nothing can be read back.
    EXPECT_EQ(log.readLogs(), std::nullopt);
    const QString printed = capture.text();
    EXPECT_TRUE(printed.startsWith(QStringLiteral("VelkLogger: write failed \u2014 "))) << printed.toStdString();
    // The location is still reported although no such folder can exist, so a returned URL does not
    // prove that the folder is there.
    EXPECT_EQ(log.logDirectory(), QUrl::fromLocalFile(blocker + QStringLiteral("/log")));
}

TEST_F(VelkLoggerFiles, LinesOfEachThreadKeepTheirOrder)
{
    VelkLogger& log = makeLogger();
    constexpr int threadCount = 4;
    constexpr int perThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value, since the loop changes it while earlier threads
        // are running. The logger is captured by reference and outlives them all, because they are
        // joined below.
        writers.emplace_back([&log, t] {
            for (int i = 0; i < perThread; ++i)
                log.log(QStringLiteral("%1 %2").arg(t).arg(i), Level::debug);
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    const std::optional<QString> text = log.readLogs();
    ASSERT_TRUE(text.has_value());
    const QStringList lines = text->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 800 lines of at most about 44 bytes stay near 35 KB, far below the rollover size, so one
    // file holds them all.
    ASSERT_EQ(lines.size(), threadCount * perThread);
    // Holds the number expected next from each thread. Lines of different threads may mix freely:
    // "2 17" only requires that 17 follows 16 among the lines of thread 2.
    std::vector<int> next(threadCount, 0);
    const QString tag = QStringLiteral("] [DEBUG] ");
    for (const QString& line : lines) {
        const QStringList parts = line.mid(line.indexOf(tag) + tag.size()).split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const int t = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[t]++) << line.toStdString();
    }
}

TEST_F(VelkLoggerFiles, DestructionWritesEveryLineAlreadyLogged)
{
    QString path;
    {
        // Made locally instead of through makeLogger(), so the closing brace destroys it. No
        // waiting call follows the loop, which leaves it to the destructor to write whatever is
        // still pending.
        VelkLogger log(QStringLiteral("com.test"), &systemLog);
        path = pathOf(log.logFileName());
        for (int i = 0; i < 300; ++i)
            log.log(QString::number(i), Level::info);
    }
    const QList<QByteArray> lines = contentOf(path).split('\n');
    // 300 lines and the empty text after the last line feed.
    ASSERT_EQ(lines.size(), 301);
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(lines[i].endsWith("] [INFO] " + QByteArray::number(i))) << lines[i].constData();
}

TEST(VelkLoggerShared, OneInstanceForEveryThreadLoggingToTheStandardSystemLog)
{
    VelkLogger* seen[4] = {};
    std::vector<std::thread> threads;
    // Each slot refers to an array element, so capturing it by reference stays valid after the
    // loop moves on. Every thread writes only its own slot, and the joins come before the slots
    // are read.
    for (VelkLogger*& slot : seen)
        threads.emplace_back([&slot] { slot = &VelkLogger::shared(); });
    for (std::thread& thread : threads)
        thread.join();
    for (VelkLogger* logger : seen)
        EXPECT_EQ(logger, &VelkLogger::shared());
    EXPECT_EQ(VelkLogger::shared().subsystem(), QStringLiteral("com.yourapp"));

    VelkLogger::shared().log(QStringLiteral("through the shared logger"), Level::debug);
    const QList<RecordingSystemLog::Entry> entries = halyard::test::systemLog().entries();
    // Must be fatal, because last() may not be called on an empty list.
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().message, QStringLiteral("through the shared logger"));
    EXPECT_EQ(entries.last().subsystem, QStringLiteral("com.yourapp"));
    VelkLogger::shared().readLogs(); // lets the write finish inside this test's folder
}

} // namespace
