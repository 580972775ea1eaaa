/*
 * Loads the log text on a worker thread, narrows it by search text and level, and exports the
 * narrowed text. A change of the content, the search text or the level also announces the filtered
 * text, which is not stored but computed on each call. Loads are numbered so that only the newest
 * one delivers its result. A failed export is reported through the alert.
 */
#include "uikit/VelkLoggerVM.h"

#include "core/Published.h"
#include "core/TextLines.h"
#include "uikit/FilePanelService.h"
#include "uikit/LogDocument.h"
#include "uikit/VelkAlertVM.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

// loadLog() runs this on a worker thread, so it captures nothing of the view model.
VelkLoggerVM::LogReader VelkLoggerVM::standardReader()
{
    return [] { return VelkLogger::shared().readLogs(); };
}

VelkLoggerVM::VelkLoggerVM(LogReader reader, QObject* parent)
    : QObject(parent)
    , reader_(std::move(reader))
    , logContent_(loadingText())
    , exportAlert_(new VelkAlertVM(this))
{
    connect(this, &VelkLoggerVM::logContentChanged, this, &VelkLoggerVM::filteredContentChanged);
    connect(this, &VelkLoggerVM::searchTextChanged, this, &VelkLoggerVM::filteredContentChanged);
    connect(this, &VelkLoggerVM::selectedLevelChanged, this, &VelkLoggerVM::filteredContentChanged);
}

const QString& VelkLoggerVM::logContent() const { return logContent_; }
bool VelkLoggerVM::isLoading() const { return isLoading_; }
const QString& VelkLoggerVM::searchText() const { return searchText_; }
std::optional<VelkLogger::Level> VelkLoggerVM::selectedLevel() const { return selectedLevel_; }
VelkAlertVM* VelkLoggerVM::exportAlert() const { return exportAlert_; }

void VelkLoggerVM::setSearchText(const QString& searchText)
{
    Published::set(this, searchText_, searchText, &VelkLoggerVM::searchTextChanged);
}

void VelkLoggerVM::setSelectedLevel(std::optional<VelkLogger::Level> level)
{
    Published::set(this, selectedLevel_, level, &VelkLoggerVM::selectedLevelChanged);
}

void VelkLoggerVM::setLogContent(const QString& logContent)
{
    Published::set(this, logContent_, logContent, &VelkLoggerVM::logContentChanged);
}

void VelkLoggerVM::setLoading(bool isLoading)
{
    Published::set(this, isLoading_, isLoading, &VelkLoggerVM::isLoadingChanged);
}

QString VelkLoggerVM::filteredContent() const
{
    return filteredContent(logContent_, searchText_, selectedLevel_);
}

QString VelkLoggerVM::filteredContent(const QString& content, const QString& searchText,
                                      std::optional<VelkLogger::Level> level)
{
    // An empty file says so whatever the filters; the text that stands for a
    // missing file is content like any other and is filtered.
    if (content.isEmpty())
        return noLogMessageText();
    // The level must appear in the line as its bracketed raw value, with matching case: a raw
    // value of X keeps lines containing [X] and drops those with only [x]. The tag may stand
    // anywhere in the line, and a line without one is dropped while a level is set.
    const QString tag = level ? QLatin1Char('[') + VelkLogger::rawValue(*level) + QLatin1Char(']') : QString();
    QStringList kept;
    for (const QString& line : TextLines::split(content)) {
        if (!searchText.isEmpty() && !line.contains(searchText, Qt::CaseInsensitive))
            continue;
        if (level && !line.contains(tag, Qt::CaseSensitive))
            continue;
        kept.append(line);
    }
    // When no line passes both filters the result is an empty string, not the "No log message"
    // text.
    return kept.join(QLatin1Char('\n'));
}

void VelkLoggerVM::loadLog()
{
    // A second call during load 1 makes latestLoad_ 2. When load 1 finishes, 1 differs from 2, so
    // its text is dropped and isLoading stays true until load 2 is done.
    const quint64 load = ++latestLoad_;
    setLoading(true);
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    // Connected before setFuture(), so that a reader that finishes quickly is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, load] {
        // Comes before the early return so that the watcher of an overtaken load is freed too.
        watcher->deleteLater();
        if (load != latestLoad_)
            return; // a later load is on its way and wins
        const std::optional<QString> text = watcher->result();
        // A reader that returns nothing gets the message as its content; a present but empty text
        // is stored as it is, and filteredContent() answers the same message for it.
        setLogContent(text ? *text : noLogMessageText());
        // Lowered after the content is set, so whoever reacts to the end of loading finds the new
        // text.
        setLoading(false);
    });
    // The reader is copied: the worker may outlive this view model.
    watcher->setFuture(QtConcurrent::run([reader = reader_] { return reader(); }));
}

QString VelkLoggerVM::exportFileName(const QDate& day)
{
    return QStringLiteral("app_log_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

void VelkLoggerVM::exportShownText(QWidget* panelParent)
{
    FilePanelService::SaveRequest request;
    request.title = tr("Export");
    request.suggestedName = exportFileName();
    request.allowedTypes = LogDocument::fileTypes();
    // Taken before the panel opens, so a new load or filter change while it is up does not alter
    // what is written. The callback holds the view model weakly in case it is gone by then, and no
    // URL means nothing is written.
    const QString shown = filteredContent();
    QPointer<VelkLoggerVM> self(this);
    FilePanelService::standard().save(panelParent, request, [self, shown](std::optional<QUrl> url) {
        if (self && url)
            self->writeExport(shown, url->toLocalFile());
    });
}

bool VelkLoggerVM::writeExport(const QString& text, const QString& path)
{
    QString error;
    if (LogDocument{text}.write(path, &error))
        return true;
    exportAlert_->show(tr("Failed to export"), error);
    return false;
}

VelkBinding<QString> VelkLoggerVM::searchTextBinding()
{
    return VelkBinding<QString>::of(this, &VelkLoggerVM::searchText, &VelkLoggerVM::setSearchText,
                                    &VelkLoggerVM::searchTextChanged);
}

QString VelkLoggerVM::loadingText()
{
    // Until a load delivers, this is content like any other to the filters: a search text it does
    // not contain leaves the shown text empty.
    return tr("Loading...");
}

QString VelkLoggerVM::noLogMessageText()
{
    return tr("No log message");
}
