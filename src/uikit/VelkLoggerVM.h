#pragma once

#include "core/VelkLogger.h"
#include "uikit/VelkBinding.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class VelkAlertVM;

// The log viewer's state for one presentation: the text of the current log
// file, the search text and level that narrow it, loading and export.
// Main thread only; the file itself is read on a worker thread.
class VelkLoggerVM : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString logContent READ logContent NOTIFY logContentChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    // Reads the whole current log file, or nothing; runs on a worker thread.
    using LogReader = std::function<std::optional<QString>()>;

    // The shared logger's current file.
    static LogReader standardReader();

    explicit VelkLoggerVM(LogReader reader = standardReader(), QObject* parent = nullptr);

    // "Loading..." until the first load ends; then the file's text, or
    // "No log message" when there was none.
    const QString& logContent() const;
    bool isLoading() const;
    const QString& searchText() const;
    // Nothing means every level.
    std::optional<VelkLogger::Level> selectedLevel() const;

    // Each setter announces every assignment, also of an unchanged value.
    void setSearchText(const QString& searchText);
    void setSelectedLevel(std::optional<VelkLogger::Level> level);

    // The text shown and exported: the lines that hold the search text (any
    // letter case) and the selected level's tag.
    QString filteredContent() const;
    static QString filteredContent(const QString& content, const QString& searchText,
                                   std::optional<VelkLogger::Level> level);

    // Starts reading the current file. Loads may overlap: the last one
    // started wins, and isLoading stays true until that one ends.
    void loadLog();

    // "app_log_" + the date as yyyy-MM-dd + ".txt".
    static QString exportFileName(const QDate& day = QDate::currentDate());

    // Asks where to save the text shown now and writes it there. A failed
    // write keeps any earlier file at that path and shows the reason in
    // exportAlert(); cancelling does nothing.
    void exportShownText(QWidget* panelParent);
    // Writes the text to the path; on failure shows the alert and answers false.
    bool writeExport(const QString& text, const QString& path);
    VelkAlertVM* exportAlert() const;

    VelkBinding<QString> searchTextBinding();

    static QString loadingText();
    static QString noLogMessageText();

signals:
    void logContentChanged(const QString& logContent);
    void isLoadingChanged(bool isLoading);
    void searchTextChanged(const QString& searchText);
    void selectedLevelChanged();
    // Whenever anything that filteredContent() depends on was assigned.
    void filteredContentChanged();

private:
    void setLogContent(const QString& logContent);
    void setLoading(bool isLoading);

    LogReader reader_;
    QString logContent_;
    bool isLoading_ = false;
    QString searchText_;
    std::optional<VelkLogger::Level> selectedLevel_;
    quint64 latestLoad_ = 0;
    VelkAlertVM* exportAlert_;
};
