#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class SystemLog;

// The process-wide logger. Every message goes unchanged to the system log and
// as a dated line to the current run's log file in the "log" folder of the
// application data folder.
class VelkLogger
{
public:
    enum class Level { debug, info, warn, error };

    // "DEBUG", "INFO", "WARN", "ERROR".
    static QString rawValue(Level level);
    // Exactly those four tags; any other text gives nothing.
    static std::optional<Level> levelFromRawValue(const QString& rawValue);

    static constexpr qint64 defaultMaxFileSize = 2 * 1024 * 1024;

    // The shared logger, subsystem "com.yourapp", made on first use.
    static VelkLogger& shared();

    // systemLog: where the raw messages go (the platform's standard one when null).
    explicit VelkLogger(const QString& subsystem, SystemLog* systemLog = nullptr);
    ~VelkLogger();

    VelkLogger(const VelkLogger&) = delete;
    VelkLogger& operator=(const VelkLogger&) = delete;

    const QString& subsystem() const;
    qint64 maxFileSize() const;

    // Returns at once; the file line is written later, in call order per thread.
    void log(const QString& message, Level level);
    void debug(const QString& message) { log(message, Level::debug); }
    void info(const QString& message) { log(message, Level::info); }
    void warning(const QString& message) { log(message, Level::warn); }
    void error(const QString& message) { log(message, Level::error); }

    // The "log" folder, created when missing; nothing without an application data folder.
    std::optional<QUrl> logDirectory() const;
    // The current log file.
    std::optional<QUrl> logFileURL() const;
    // The whole current file, after every line logged before the call.
    std::optional<QString> readLogs() const;
    // Removes the current file; the next line creates it again under the same name.
    void clearLogs();

    // The file line(s) of one message, dated `now`.
    static QString formatLine(const QString& message, Level level, const QDateTime& now = QDateTime::currentDateTime());

    // The current file's base name; changes only when the file rolls over.
    QString logFileName() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
