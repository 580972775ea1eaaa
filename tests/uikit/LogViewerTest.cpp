/*
 * Checks the log viewer in layers: the filtering of text, the view model that loads and exports
 * it, the document that reads and writes files, and the sheet with its controls. Most tests hand
 * the view model a reader function in place of the real log, start a load, and turn the event loop
 * until isLoading falls, because the text arrives after loadLog has returned. Exports go through
 * fake file panels that record each request and give the answer a test supplies, while the written
 * files are real ones in temporary folders.
 */
#include "core/VelkLogger.h"
#include "uikit/LogDocument.h"
#include "uikit/VelkActivityIndicator.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkLoggerModifier.h"
#include "uikit/VelkLoggerVM.h"
#include "uikit/VelkLoggerView.h"
#include "uikit/VelkSearchBar.h"

#include "support/TestEnvironment.h"
#include "support/uikit/FakeFilePanelService.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <sys/resource.h>
#include <csignal>

#include <atomic>
#include <memory>

namespace {

using halyard::test::waitUntil;
using Level = VelkLogger::Level;

const QString sampleLog = QStringLiteral(
    "[Dec 15, 2026 at 3:45:29 AM] [INFO] Started\n"
    "[Dec 15, 2026 at 3:45:30 AM] [WARN] disk almost full\n"
    "                             [WARN] second line of the warning\n"
    "[Dec 15, 2026 at 3:45:31 AM] [ERROR] Export failed: tone.wav\n"
    "[Dec 15, 2026 at 3:45:32 AM] [INFO] [error] in brackets, [WARN] quoted, an Error word\n");

// A view model that has loaded the text.
std::unique_ptr<VelkLoggerVM> loaded(const QString& text)
{
    // The reader captures its own copy of the text, because the view model may call it after this
    // function has returned, for instance on a reload.
    auto vm = std::make_unique<VelkLoggerVM>([text] { return std::optional<QString>(text); });
    vm->loadLog();
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns one. A load that times out therefore marks the test as failed, but the view
    // model is still handed back.
    EXPECT_TRUE(waitUntil([&] { return !vm->isLoading(); }));
    return vm;
}

TEST(LogFilter, SearchAndLevelNarrowTheLines)
{
    struct Case { QString search; std::optional<Level> level; QStringList kept; };
    const QStringList lines = sampleLog.split(QLatin1Char('\n'));
    const Case cases[] = {
        {QString(), std::nullopt, lines}, // nothing to filter: every line, the empty last one too
        {QStringLiteral("ERROR"), std::nullopt, {lines[3], lines[4]}},
        {QStringLiteral("eRRor"), std::nullopt, {lines[3], lines[4]}},
        {QString(), Level::warn, {lines[1], lines[2], lines[4]}},
        {QString(), Level::error, {lines[3]}}, // the tag only in capitals
        {QStringLiteral("disk"), Level::warn, {lines[1]}},
        {QStringLiteral("disk"), Level::error, {}},
        {QStringLiteral("no such text"), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Kept lines are joined with line breaks, so an empty list turns into an empty string and
        // not into the "No log message" text. In the failure output -1 stands for no level.
        EXPECT_EQ(VelkLoggerVM::filteredContent(sampleLog, c.search, c.level), c.kept.join(QLatin1Char('\n')))
            << c.search.toStdString() << " " << (c.level ? int(*c.level) : -1);
    }
}

// Whatever separated the lines before, the result joins them with a plain LF. CR LF counts as two
// breaks, which shows as an empty line when nothing is filtered; with the search "x" that empty
// line does not match and drops out, so the third case ends like the first two.
TEST(LogFilter, EveryKindOfLineBreakSeparatesLines)
{
    struct Case { QString content; QString search; QString shown; };
    const Case cases[] = {
        {QStringLiteral("a x\nb\nc x"), QStringLiteral("x"), QStringLiteral("a x\nc x")},
        {QStringLiteral("a x\rb\rc x"), QStringLiteral("x"), QStringLiteral("a x\nc x")},
        {QStringLiteral("a x\r\nb\r\nc x"), QStringLiteral("x"), QStringLiteral("a x\nc x")},
        // CR LF leaves an empty line between its two characters.
        {QStringLiteral("a\r\nb"), QString(), QStringLiteral("a\n\nb")},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"), QString(), QStringLiteral("a\nb")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelkLoggerVM::filteredContent(c.content, c.search, std::nullopt), c.shown);
}

TEST(LogFilter, AnEmptyFileSaysSoWhateverTheFilters)
{
    const QString none = VelkLoggerVM::noLogMessageText();
    EXPECT_EQ(none, QStringLiteral("No log message"));
    // Empty content is answered with the placeholder before search and level are looked at, so
    // even filters that match nothing cannot hide it.
    EXPECT_EQ(VelkLoggerVM::filteredContent(QString(), QStringLiteral("zzz"), Level::error), none);
    // The same words standing for a missing file are content, and filtered.
    EXPECT_EQ(VelkLoggerVM::filteredContent(none, QStringLiteral("zzz"), std::nullopt), QString());
    // The placeholder carries no "[INFO]" tag, so as ordinary content it fails a level filter and
    // the result is empty.
    EXPECT_EQ(VelkLoggerVM::filteredContent(none, QString(), Level::info), QString());
    EXPECT_EQ(VelkLoggerVM::filteredContent(none, QStringLiteral("log"), std::nullopt), none);
}

TEST(VelkLoggerVM, LoadsTheFileOrSaysThereIsNone)
{
    struct Case { std::optional<QString> file; QString shown; };
    const Case cases[] = {
        {sampleLog, sampleLog},
        {std::nullopt, QStringLiteral("No log message")},
        {QString(), QStringLiteral("No log message")},
    };
    for (const Case& c : cases) {
        // The reader keeps a copy of the case's value. A missing file (nullopt) and an existing
        // but empty one take different routes through the view model and must end in the same
        // text.
        VelkLoggerVM vm([file = c.file] { return file; });
        EXPECT_EQ(vm.logContent(), QStringLiteral("Loading..."));
        vm.loadLog();
        // The flag has to be up by the time loadLog returns. If it rose later, the wait below
        // would pass at once and the test would look at the text before the load.
        EXPECT_TRUE(vm.isLoading());
        ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
        EXPECT_EQ(vm.filteredContent(), c.shown);
    }
}

TEST(VelkLoggerVM, WhenLoadsOverlapTheLastOneStartedWins)
{
    // The first load's read is held back until the second load has ended.
    auto release = std::make_shared<QSemaphore>();
    // The counter is atomic and shared because the two reads can overlap on different threads;
    // holding it and the semaphore by shared pointer keeps them alive for as long as the reader
    // exists.
    auto reads = std::make_shared<std::atomic<int>>(0);
    VelkLoggerVM vm([release, reads]() -> std::optional<QString> {
        // fetch_add returns the value before the addition, so the first read sees 0 and blocks on
        // the semaphore, which starts with nothing to acquire. The second sees 1 and returns
        // straight away.
        if (reads->fetch_add(1) == 0) {
            release->acquire();
            return QStringLiteral("old text");
        }
        return QStringLiteral("new text");
    });

    vm.loadLog();
    // The first read must have taken its number before the second load starts. Otherwise the
    // second could come first, be the one held back, and turn the test around.
    ASSERT_TRUE(waitUntil([&] { return reads->load() == 1; }));
    vm.loadLog();
    ASSERT_TRUE(waitUntil([&] { return vm.logContent() == QStringLiteral("new text"); }));
    EXPECT_FALSE(vm.isLoading());

    QStringList contents;
    // Connected only after "new text" has arrived, so whatever lands in the list was caused by the
    // late first read.
    QObject::connect(&vm, &VelkLoggerVM::logContentChanged, [&](const QString& text) { contents << text; });
    release->release();
    // Once the held-back read has ended and its result has been delivered, it
    // must have changed nothing.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(contents.isEmpty());
    EXPECT_FALSE(vm.isLoading());
    EXPECT_EQ(vm.logContent(), QStringLiteral("new text"));
}

TEST(VelkLoggerVM, ReadsWhatTheSharedLoggerWrote)
{
    // The current time in milliseconds makes the message unique, so a line left in the log by an
    // earlier run cannot satisfy the check.
    const QString marker = QStringLiteral("log viewer marker %1").arg(QDateTime::currentMSecsSinceEpoch());
    VelkLogger::shared().log(marker, Level::warn);
    VelkLoggerVM vm;
    vm.loadLog();
    ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
    vm.setSelectedLevel(Level::warn);
    // Other WARN lines may come before this one, so the end of the text is compared and not the
    // whole of it.
    EXPECT_TRUE(vm.filteredContent().endsWith(QStringLiteral("[WARN] ") + marker)) << vm.filteredContent().toStdString();
}

TEST(VelkLoggerVM, ExportFileNameCarriesTheLocalDate)
{
    // Month and day are padded to two digits, as 2027-01-05 shows, which makes the names sort by
    // date.
    EXPECT_EQ(VelkLoggerVM::exportFileName(QDate(2026, 12, 15)), QStringLiteral("app_log_2026-12-15.txt"));
    EXPECT_EQ(VelkLoggerVM::exportFileName(QDate(2027, 1, 5)), QStringLiteral("app_log_2027-01-05.txt"));
}

TEST(VelkLoggerVM, ExportWritesExactlyTheShownText)
{
    QTemporaryDir dir;
    ScopedFakeFilePanels panels;
    const std::unique_ptr<VelkLoggerVM> loadedVM = loaded(sampleLog);
    VelkLoggerVM& vm = *loadedVM;
    vm.setSearchText(QStringLiteral("tone"));

    const QString path = dir.filePath(QStringLiteral("exported.txt"));
    // The call returns with the panel still unanswered. That gap is what lets the test change the
    // search before it supplies the path.
    vm.exportShownText(nullptr);
    ASSERT_EQ(panels->requests().size(), 1);
    const FilePanelService::SaveRequest* request = panels->requests().first().save();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->suggestedName, VelkLoggerVM::exportFileName());
    EXPECT_EQ(request->allowedTypes, QStringList({"txt"}));

    // The filter changes while the panel is up; what was shown is what is saved.
    vm.setSearchText(QString());
    panels->answerNext(QUrl::fromLocalFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One line matched "tone", and the file holds it without a closing line break: the export adds
    // nothing to the text on screen.
    EXPECT_EQ(file.readAll(), QByteArray("[Dec 15, 2026 at 3:45:31 AM] [ERROR] Export failed: tone.wav"));
    EXPECT_FALSE(vm.exportAlert()->isPresented());
}

TEST(VelkLoggerVM, ExportWithNoMatchWritesAnEmptyFileAndCancelWritesNothing)
{
    QTemporaryDir dir;
    ScopedFakeFilePanels panels;
    const std::unique_ptr<VelkLoggerVM> loadedVM = loaded(sampleLog);
    VelkLoggerVM& vm = *loadedVM;
    vm.setSearchText(QStringLiteral("no such text"));

    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    // The two answers are used up in order: the first export gets the path, the second gets the
    // cancellation.
    panels->script(QUrl::fromLocalFile(path));
    panels->script(std::nullopt);
    vm.exportShownText(nullptr);
    vm.exportShownText(nullptr);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // QFileInfo also gives size 0 for a file that does not exist, so the size check above proves
    // nothing without this one.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"empty.txt"}));
    EXPECT_FALSE(vm.exportAlert()->isPresented());
}

TEST(VelkLoggerVM, AFailedExportSaysWhy)
{
    QTemporaryDir dir;
    VelkLoggerVM vm([] { return std::optional<QString>(); });
    // writeExport is called directly, without a panel. The parent folders do not exist, so the
    // file cannot be created; the call returns false and leaves the reason in the alert.
    EXPECT_FALSE(vm.writeExport(QStringLiteral("text"), dir.filePath(QStringLiteral("missing/folder/log.txt"))));
    EXPECT_TRUE(vm.exportAlert()->isPresented());
    EXPECT_EQ(vm.exportAlert()->title(), QStringLiteral("Failed to export"));
    EXPECT_FALSE(vm.exportAlert()->message().isEmpty());
}

// A write cut short (here by a file-size limit, as a full disk would) leaves
// the file that was there before untouched.
TEST(VelkLoggerVM, AFailedExportKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app_log.txt"));
    {
        // The block closes the file at its end, which puts the bytes on disk before the export
        // tries to replace them.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export\n");
    }
    VelkLoggerVM vm([] { return std::optional<QString>(); });

    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. While it is ignored,
    // the write fails with an error that the export can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The text is 20000 one-byte characters against a limit of 4096 bytes, so the write must break
    // off part of the way.
    const bool written = vm.writeExport(QString(20000, QLatin1Char('x')), path);
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the checks and before later tests write files.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(vm.exportAlert()->isPresented());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier export\n"));
}

TEST(LogDocument, ReadsAnyBytesAndWritesUtf8AsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
    const LogDocument document{QStringLiteral("caf\u00e9\r\nline")};
    ASSERT_TRUE(document.write(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The accented letter takes two bytes in UTF-8, C3 A9, and CR LF goes through without being
    // translated.
    EXPECT_EQ(file.readAll(), QByteArray("caf\xc3\xa9\r\nline"));

    // The literal is split because a hex escape takes in every hex digit after it, so "\xffb"
    // would be read as one oversized number. The byte FF can never occur in UTF-8 and becomes the
    // replacement character U+FFFD.
    EXPECT_EQ(LogDocument::fromData(QByteArray("a\xff" "b")).text, QStringLiteral("a\ufffdb"));
    EXPECT_EQ(LogDocument::read(path)->text, document.text);
    QString error;
    EXPECT_FALSE(LogDocument::read(dir.path(), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

class LogViewerSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(900, 600);
        // A Qt child widget counts as visible only while its ancestors are shown, so the isVisible
        // checks in these tests need the host on screen.
        host.show();
    }

    // Raises the flag before the view exists, as whoever presents the sheet would, so that a test
    // can watch the view lower it through the binding. The host is passed as the view's parent,
    // and the tests do not delete the view themselves.
    VelkLoggerView* openView(VelkLoggerVM* vm)
    {
        presented.setValue(true);
        view = new VelkLoggerView(presented.binding(), vm, &host);
        view->show();
        return view;
    }

    QWidget host;
    VelkFlag presented;
    VelkLoggerView* view = nullptr;
};

TEST_F(LogViewerSheetTest, ControlsNarrowTheShownText)
{
    VelkLoggerView* view = openView(new VelkLoggerVM([] { return std::optional<QString>(sampleLog); }));
    // Nobody here calls loadLog: opening the view starts the load, and the waiting text shows
    // until the event loop delivers the result.
    EXPECT_EQ(view->textView()->toPlainText(), QStringLiteral("Loading..."));
    EXPECT_TRUE(view->vm()->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !view->vm()->isLoading(); }));
    EXPECT_EQ(view->textView()->toPlainText(), sampleLog);

    QComboBox* levels = view->levelPicker();
    QStringList choices;
    for (int i = 0; i < levels->count(); ++i)
        choices << levels->itemText(i);
    EXPECT_EQ(choices, QStringList({"All", "Debug", "Info", "Warn", "Error"}));
    // Index 4 is "Error" in the list checked above; index 0, "All", stands for no level.
    levels->setCurrentIndex(4);
    EXPECT_EQ(view->vm()->selectedLevel(), Level::error);
    EXPECT_EQ(view->textView()->toPlainText(),
              QStringLiteral("[Dec 15, 2026 at 3:45:31 AM] [ERROR] Export failed: tone.wav"));

    // The level goes back to "All" first because the filters combine: with "Error" still chosen,
    // "DISK" would match nothing.
    levels->setCurrentIndex(0);
    QTest::keyClicks(view->searchBar(), QStringLiteral("DISK"));
    EXPECT_EQ(view->vm()->searchText(), QStringLiteral("DISK"));
    EXPECT_EQ(view->textView()->toPlainText(), QStringLiteral("[Dec 15, 2026 at 3:45:30 AM] [WARN] disk almost full"));
    EXPECT_TRUE(view->textView()->isReadOnly());
}

TEST_F(LogViewerSheetTest, ReloadReadsAgainAndCloseLowersTheFlag)
{
    auto reads = std::make_shared<std::atomic<int>>(0);
    VelkLoggerView* view = openView(new VelkLoggerVM([reads] {
        // fetch_add gives the old count, so adding 1 numbers the reads from 1. The shown text then
        // tells which read it came from.
        return std::optional<QString>(QStringLiteral("read %1").arg(reads->fetch_add(1) + 1));
    }));
    ASSERT_TRUE(waitUntil([&] { return !view->vm()->isLoading(); }));
    EXPECT_EQ(view->textView()->toPlainText(), QStringLiteral("read 1"));

    QTest::mouseClick(view->reloadButton(), Qt::LeftButton);
    // While it loads, the button shows the turning indicator and stays pressable.
    auto* indicator = view->reloadButton()->findChild<VelkActivityIndicator*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(view->vm()->isLoading());
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(view->reloadButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view->vm()->isLoading(); }));
    EXPECT_EQ(view->textView()->toPlainText(), QStringLiteral("read 2"));
    EXPECT_FALSE(indicator->isVisible());

    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(presented.value());
}

TEST_F(LogViewerSheetTest, ModifierStartsEachPresentationAfresh)
{
    VelkFlag flag;
    auto* modifier = new VelkLoggerModifier(&host, flag.binding());
    // The modifier reacts to the flag within this call, so the sheet exists on the next line
    // without a turn of the event loop.
    flag.setValue(true);
    ASSERT_NE(modifier->sheet(), nullptr);
    auto* first = qobject_cast<VelkLoggerView*>(modifier->sheet()->content());
    ASSERT_NE(first, nullptr);
    EXPECT_GE(modifier->sheet()->minimumWidth(), 800);
    // Leaves a search behind in the first view model; the second presentation would show it if the
    // view model were kept between the two.
    first->vm()->setSearchText(QStringLiteral("something"));
    ASSERT_TRUE(waitUntil([&] { return !first->vm()->isLoading(); }));

    QTest::keyClick(modifier->sheet(), Qt::Key_Escape);
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(modifier->sheet(), nullptr);

    flag.setValue(true);
    auto* second = qobject_cast<VelkLoggerView*>(modifier->sheet()->content());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->vm()->searchText().isEmpty());
    EXPECT_EQ(second->vm()->selectedLevel(), std::nullopt);
    EXPECT_TRUE(second->vm()->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !second->vm()->isLoading(); }));
}

TEST_F(LogViewerSheetTest, ExportButtonAsksForAPlaceAndReportsAFailureOverTheSheet)
{
    ScopedFakeFilePanels panels;
    QTemporaryDir dir;
    VelkLoggerView* view = openView(new VelkLoggerVM([] { return std::optional<QString>(sampleLog); }));
    ASSERT_TRUE(waitUntil([&] { return !view->vm()->isLoading(); }));

    QTest::mouseClick(view->exportButton(), Qt::LeftButton);
    ASSERT_EQ(panels->waitingCount(), 1);
    EXPECT_EQ(panels->requests().first().parent.data(), view);
    // The folders in this path do not exist, so the write fails after the panel has been answered.
    panels->answerNext(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/such/folder.txt"))));

    // Searching below the view, and not below the host, is what proves that the alert belongs to
    // the sheet.
    auto* alert = view->findChild<VelkSheetDialog*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
}

} // namespace
