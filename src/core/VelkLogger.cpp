/*
 * Splits each message between two sinks: the system log gets the raw text at once on the calling
 * thread, while the dated file line is queued as a job on a serial queue. That queue guards the
 * current file name, so writing, rolling over, reading and clearing all happen as its jobs, in
 * order. A successful write is followed by a size check, which may change the name that the next
 * line is written to. A failed write costs only its own line and a note on stdout.
 */
#include "core/VelkLogger.h"

#include "core/DateFormat.h"
#include "core/SerialQueue.h"
#include "core/TextLines.h"
#include "platform/StandardPaths.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>

namespace {

const QString systemLogCategory = QStringLiteral("Application");

SystemLogType systemLogType(VelkLogger::Level level)
{
    switch (level) {
    case VelkLogger::Level::debug: return SystemLogType::debug;
    case VelkLogger::Level::info: return SystemLogType::info;
    // Warnings and errors are each raised one step: warn is filed as the system's error, error as
    // its fault.
    case VelkLogger::Level::warn: return SystemLogType::error;
    case VelkLogger::Level::error: return SystemLogType::fault;
    }
    return SystemLogType::error;
}

// The folder path, created when missing. A folder that cannot be created is
// still returned: the write into it is what reports the failure.
std::optional<QString> logFolderPath()
{
    const std::optional<QString> support = StandardPaths::applicationSupportDirectory();
    if (!support)
        return std::nullopt;
    const QString folder = QDir(*support).filePath(QStringLiteral("log"));
    // Done on each call, since mkpath also succeeds on a folder that already exists; a folder
    // deleted during the run comes back with the next line.
    QDir().mkpath(folder);
    return folder;
}

// Logging must never fail for its caller, so a lost line is only printed.
void printWriteFailure(const QString& description)
{
    // Printed directly rather than through log(), which would queue another write that could fail
    // the same way, without end.
    const QByteArray text = (QStringLiteral("VelkLogger: write failed \u2014 ") + description + QLatin1Char('\n')).toUtf8();
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

} // namespace

// The subsystem, system log and size limit do not change once the constructor is done, so log()
// reads them outside the queue.
struct VelkLogger::Private
{
    QString subsystem;
    SystemLog* systemLog = nullptr;
    qint64 maxFileSize = defaultMaxFileSize;

    // Touched only by jobs of `queue`.
    QString logFileName;

    // Last member: destroyed first, so the jobs still queued when the logger
    // goes away run against a complete logger.
    SerialQueue queue{QStringLiteral("com.velk.logger")};

    std::optional<QString> currentFilePath() const;
    void writeLine(const QString& line);
    bool appendToFile(const QString& path, const QByteArray& bytes);
    bool createFile(const QString& path, const QByteArray& bytes);
    void checkRotation(const QString& path);
    void rotateFileName();
};

// Call it only from a job of the queue, because it reads logFileName. It also creates the folder
// as a side effect.
std::optional<QString> VelkLogger::Private::currentFilePath() const
{
    const std::optional<QString> folder = logFolderPath();
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(logFileName + QStringLiteral(".log"));
}

// Runs as a queue job. Without an application data folder the line is dropped with no printed
// note. Existence is checked for each line, so both a cleared file and a new name after a rollover
// lead to createFile().
void VelkLogger::Private::writeLine(const QString& line)
{
    const std::optional<QString> path = currentFilePath();
    if (!path)
        return;
    const QByteArray bytes = line.toUtf8();
    // A file that exists but refuses appending keeps its earlier lines: only
    // a missing file is written whole.
    const bool written = QFileInfo::exists(*path) ? appendToFile(*path, bytes) : createFile(*path, bytes);
    // After a failed write the name stays, so the next line tries the same file again.
    if (written)
        checkRotation(*path);
}

bool VelkLogger::Private::appendToFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        printWriteFailure(file.errorString());
        return false;
    }
    // QFile buffers what it is given, so a full disk may show only at the flush; without it a lost
    // line could pass for written.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        printWriteFailure(file.errorString());
        return false;
    }
    file.close();
    // close() returns no result, so a failure while closing can be seen only through error().
    if (file.error() != QFileDevice::NoError) {
        printWriteFailure(file.errorString());
        return false;
    }
    return true;
}

bool VelkLogger::Private::createFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit() moves into place. If a step fails, no
    // half-written file appears under the log's name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        printWriteFailure(file.errorString());
        return false;
    }
    return true;
}

void VelkLogger::Private::checkRotation(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // Checked after the write, so a line is never split between files and a file may exceed the
    // limit by its last line. With the default limit, a file of exactly 2097152 bytes is still
    // extended; one byte more rolls over.
    if (info.size() > maxFileSize)
        rotateFileName();
}

void VelkLogger::Private::rotateFileName()
{
    // The start name joins its parts with underscores and has no blank, so the first rollover
    // appends a number and later ones count it up: "run" becomes "run 1", then "run 2". A last
    // word that is no number is replaced, so "run x" would become "run 1".
    const qsizetype blank = logFileName.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
        logFileName += QStringLiteral(" 1");
        return;
    }
    bool isNumber = false;
    qlonglong number = logFileName.mid(blank + 1).toLongLong(&isNumber, 10);
    if (!isNumber)
        number = 0;
    logFileName = logFileName.left(blank) + QLatin1Char(' ') + QString::number(number + 1);
}

QString VelkLogger::rawValue(Level level)
{
    switch (level) {
    case Level::debug: return QStringLiteral("DEBUG");
    case Level::info: return QStringLiteral("INFO");
    case Level::warn: return QStringLiteral("WARN");
    case Level::error: return QStringLiteral("ERROR");
    }
    return {};
}

std::optional<VelkLogger::Level> VelkLogger::levelFromRawValue(const QString& rawValue)
{
    for (Level level : {Level::debug, Level::info, Level::warn, Level::error}) {
        // Compares against rawValue() so that the tags are spelled in one place. Letter case
        // counts: "warn" gives nothing.
        if (VelkLogger::rawValue(level) == rawValue)
            return level;
    }
    return std::nullopt;
}

VelkLogger& VelkLogger::shared()
{
    // Initialisation of a local static is thread-safe, so several threads may make the first call
    // together.
    static VelkLogger logger(QStringLiteral("com.yourapp"));
    return logger;
}

VelkLogger::VelkLogger(const QString& subsystem, SystemLog* systemLog)
    : d(std::make_unique<Private>())
{
    d->subsystem = subsystem;
    d->systemLog = systemLog;
    // Digits stay ASCII whatever the locale, so the names sort by time.
    const QString startName = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    // Set through the queue like every other access to the name. sync() waits for the job, which
    // is why it may hold a reference to the local startName.
    d->queue.sync([this, &startName] { d->logFileName = startName; });
}

// Destroying `d` ends the queue, which first writes every line already logged.
VelkLogger::~VelkLogger() = default;

const QString& VelkLogger::subsystem() const { return d->subsystem; }
qint64 VelkLogger::maxFileSize() const { return d->maxFileSize; }

void VelkLogger::log(const QString& message, Level level)
{
    // Formatted before queueing, so the date tells when the message was logged and not when it
    // reached the file.
    const QString line = formatLine(message, level);
    SystemLog& systemLog = d->systemLog ? *d->systemLog : SystemLog::standard();
    systemLog.write(d->subsystem, systemLogCategory, systemLogType(level), message);
    // The job holds the Private object instead of `this`: jobs still run while `d` is being
    // destroyed, when the pointer in `d` may no longer be read.
    Private* logger = d.get();
    d->queue.async([logger, line] { logger->writeLine(line); });
}

std::optional<QUrl> VelkLogger::logDirectory() const
{
    const std::optional<QString> folder = logFolderPath();
    if (!folder)
        return std::nullopt;
    return QUrl::fromLocalFile(*folder);
}

std::optional<QUrl> VelkLogger::logFileURL() const
{
    // Waits for the lines queued earlier, so a rollover they cause already shows in the URL.
    const std::optional<QString> path = d->queue.sync([this] { return d->currentFilePath(); });
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

// An empty file gives an empty text; nothing means that the file is missing, cannot be read or is
// not valid UTF-8. Files left behind by a rollover are not included.
std::optional<QString> VelkLogger::readLogs() const
{
    return d->queue.sync([this]() -> std::optional<QString> {
        const std::optional<QString> path = d->currentFilePath();
        if (!path)
            return std::nullopt;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        // Stateless makes a character cut off at the end of the file count as an error, where the
        // decoder would otherwise wait for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    });
}

void VelkLogger::clearLogs()
{
    d->queue.sync([this] {
        // Lines logged before the call are written first and then go with the file.
        if (const std::optional<QString> path = d->currentFilePath())
            QFile::remove(*path); // a file that stays is not the caller's problem
    });
}

QString VelkLogger::formatLine(const QString& message, Level level, const QDateTime& now)
{
    const QString date = DateFormat::mediumDateTime(now);
    const QString tag = QLatin1Char('[') + rawValue(level) + QStringLiteral("] ");
    // The split must give at least one line, even for an empty message, because first() is taken
    // below.
    const QStringList lines = TextLines::split(message);

    QString text = QLatin1Char('[') + date + QStringLiteral("] ") + tag + lines.first() + QLatin1Char('\n');
    // Continuation lines put their tag right under the first line's tag.
    const QString indent(date.size() + 3, QLatin1Char(' '));
    // The 3 added to the indent stands for the two brackets and the blank around the date: a date
    // of 20 characters gives 23 blanks, so each tag starts in column 24.
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += indent + tag + lines.at(i) + QLatin1Char('\n');
    return text;
}

QString VelkLogger::logFileName() const
{
    return d->queue.sync([this] { return d->logFileName; });
}
