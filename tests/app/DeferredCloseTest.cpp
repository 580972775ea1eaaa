#include "app/support/ShellTestBench.h"

#include "app/AppMenus.h"
#include "app/TerminationSignals.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterExportRuns.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"
#include "support/uikit/ShownText.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <csignal>

namespace {

using halyard::test::waitUntil;

// The application's quit as the session's end delivers it, closing the
// windows as QApplication does; kept from the application itself, which
// would otherwise end the test's event loop for good. Installed before the
// window's own watch, so that watch sees the quit first, as it would.
class QuitStandIn : public QObject
{
public:
    explicit QuitStandIn(QWidget* window)
        : window_(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    void quit()
    {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        if (window_)
            window_->close();
        return true;
    }

private:
    QPointer<QWidget> window_;
};

class DeferredCloseTest : public ShellTestBench
{
protected:
    ConvertingViewModel& converter() const { return *app->convertingVM(); }
};

TEST_F(DeferredCloseTest, StopAndCloseKeepsTheWindowUntilTheStoppedToolsHaveEnded)
{
    start();
    startConversion(QStringLiteral("one.wav"));
    startConversion(QStringLiteral("two.wav"));
    ASSERT_EQ(conversions->runningCount(), 2);
    prompter.answers = {"Stop & Close"};

    EXPECT_FALSE(window->close());

    // Stopped, but their tools have not seen it yet: the window waits.
    EXPECT_FALSE(converter().hasActiveExports());
    EXPECT_EQ(converter().liveRunCount(), 2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWaitingForRuns());
    EXPECT_FALSE(window->isEnabled());
    // Closing again meanwhile asks nothing.
    EXPECT_FALSE(window->close());

    conversions->tick(0, 0.2);
    settle();
    EXPECT_TRUE(window->isVisible());

    conversions->tick(1, 0.2);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(converter().liveRunCount(), 0);
    EXPECT_EQ(prompter.asked.size(), 1);
}

TEST_F(DeferredCloseTest, AfterTheGracePeriodTheWindowClosesWithToolsStillRunning)
{
    start();
    window->setRunsGracePeriod(0);
    startConversion();
    prompter.answers = {"Stop & Close"};

    window->close();

    // The tool never answers: the window goes anyway, and quitting ends it.
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(converter().liveRunCount(), 1);
}

TEST_F(DeferredCloseTest, QuitAsksTheSameQuestionsAsClosingTheWindow)
{
    start();
    openItem();
    job().setModified(true);
    prompter.answers = {"Cancel"};

    window->menus()->quitAction()->trigger();

    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0].buttons.first(), QStringLiteral("Save"));

    prompter.answers = {"Don't Save"};
    window->menus()->quitAction()->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(DeferredCloseTest, ATerminationSignalClosesThroughTheQuestionsAndASecondOneWhileAskingAsksNothingMore)
{
    start();
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, window.get(), &QWidget::close);
    int requests = 0;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, [&] { ++requests; });
    openItem();
    job().setModified(true);
    prompter.holding = true;

    ::raise(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return !prompter.asked.isEmpty(); }));
    // A second signal comes while the question is open.
    ::raise(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return requests == 2; }));
    settle();

    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(window->isAskingBeforeClosing());
    ASSERT_TRUE(prompter.answerHeld("Cancel"));
    EXPECT_FALSE(window->isAskingBeforeClosing());
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(job().isModified());

    prompter.holding = false;
    prompter.answers = {"Don't Save"};
    ::raise(SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(prompter.asked.size(), 2);
}

TEST_F(DeferredCloseTest, AnOpenCloseQuestionHoldsNothingAndASecondCloseAsksNothingMore)
{
    makeApp();
    // The window's own message boxes, not the script.
    window = std::make_unique<MainWindow>(app.get());
    window->show();
    openItem();
    job().setModified(true);
    const auto openBoxes = [this] {
        QList<QMessageBox*> shown;
        for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                shown << box;
        }
        return shown;
    };

    // close() returns with the question open; the event loop runs on.
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(waitUntil([&] { return openBoxes().size() == 1; }));
    EXPECT_TRUE(timersKeepFiring());
    EXPECT_FALSE(window->close());
    window->menus()->quitAction()->trigger();
    settle();
    ASSERT_EQ(openBoxes().size(), 1);
    EXPECT_TRUE(window->isVisible());

    QMessageBox* box = openBoxes().first();
    EXPECT_EQ(box->text(), QStringLiteral("Do you want to save changes to \"Untitled\"?"));
    for (QAbstractButton* button : box->buttons()) {
        if (shownText(button->text()) == QStringLiteral("Don't Save"))
            button->click();
    }
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(job().isModified());
}

TEST_F(DeferredCloseTest, SaveFromTheCloseQuestionClosesOnceTheSavePanelHasAnswered)
{
    struct Case
    {
        const char* name;
        bool fileChosen;
        bool closes;
    };
    const QList<Case> cases{
        {"a file is chosen", true, true},
        {"the panel is cancelled", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        start();
        openItem();
        job().setModified(true);
        prompter.holding = true;
        const QUrl target = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Closing.vlkcut")));
        QFile::remove(target.toLocalFile());
        const qsizetype panelsBefore = panels->requests().size();

        EXPECT_FALSE(window->close());
        ASSERT_TRUE(prompter.answerHeld("Save"));
        // The panel is open (an untitled project): the window waits for it.
        ASSERT_EQ(panels->waitingCount(), 1);
        settle();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isAskingBeforeClosing());
        // Closing again meanwhile asks nothing and opens no second panel.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(panels->requests().size(), panelsBefore + 1);

        ASSERT_TRUE(panels->answerNext(c.fileChosen ? std::optional<QUrl>(target) : std::nullopt));

        EXPECT_FALSE(window->isAskingBeforeClosing());
        if (c.closes) {
            EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
        }
        settle();
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(QFile::exists(target.toLocalFile()), c.fileChosen);
        EXPECT_EQ(job().isModified(), !c.fileChosen);
    }
}

TEST_F(DeferredCloseTest, TheSessionsEndAsksWhenItMayWithoutWaitingForTheAnswer)
{
    struct Case
    {
        const char* name;
        bool mayAsk;
        // The answer given once the session's handler has returned.
        QString answer;
        bool mayEnd;
        int questions;
        bool closes;
    };
    const QList<Case> cases{
        {"asks, keep exporting", true, "Keep Exporting", false, 1, false},
        {"asks, stop and close", true, "Stop & Close", false, 1, true},
        {"may not ask", false, {}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        start();
        startConversion();
        prompter.holding = true;

        EXPECT_EQ(window->confirmQuit(c.mayAsk), c.mayEnd);

        EXPECT_EQ(prompter.asked.size(), c.questions);
        // Asked, or stopped without a word: nothing is decided yet.
        EXPECT_EQ(converter().hasActiveExports(), c.mayAsk);
        if (!c.answer.isEmpty()) {
            ASSERT_TRUE(prompter.answerHeld(c.answer));
        }
        // The tool ends as a stopped ffmpeg does.
        tickConversions();
        settle();
        EXPECT_EQ(converter().liveRunCount(), c.answer == QStringLiteral("Keep Exporting") ? 1 : 0);
        if (c.closes) {
            EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
        }
        EXPECT_EQ(window->isVisible(), !c.closes);
    }
}

TEST_F(DeferredCloseTest, ASessionEndThatDidNotEndTheProgramLeavesTheNextCloseAsking)
{
    enum class Then { logoutCancelled, sessionEnds, sessionEndsAgainAsking };
    struct Case
    {
        const char* name;
        bool mayAsk;
        bool modified;
        // Answered to the question the session's end opened, if it did.
        QString answer;
        // The project is edited after that.
        bool editsAfter;
        Then then;
        // Whether the close that follows asks.
        bool nextCloseAsks;
    };
    const QList<Case> cases{
        {"may not ask, the logout is cancelled", false, true, {}, false, Then::logoutCancelled, true},
        {"may not ask, the session ends", false, true, {}, false, Then::sessionEnds, false},
        {"asked and cancelled, the session ends", true, true, "Cancel", false, Then::sessionEnds, true},
        {"nothing to ask, edits come, the logout is cancelled", true, false, {}, true, Then::logoutCancelled, true},
        // Agreed, called off without a word, edited: the next end asks.
        {"may not ask, edits come, a session end that may ask", false, true, {}, true, Then::sessionEndsAgainAsking,
         true},
        {"may not ask, edits come, the session ends", false, true, {}, true, Then::sessionEnds, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        start();
        QuitStandIn quit(window.get());
        openItem();
        job().setModified(c.modified);
        prompter.holding = true;

        window->confirmQuit(c.mayAsk);
        if (!c.answer.isEmpty()) {
            ASSERT_TRUE(prompter.answerHeld(c.answer));
        }
        settle();
        ASSERT_TRUE(window->isVisible());
        if (c.editsAfter)
            job().setModified(true);
        const qsizetype asked = prompter.asked.size();

        switch (c.then) {
        case Then::sessionEnds:
            quit.quit();
            break;
        case Then::logoutCancelled:
            window->menus()->quitAction()->trigger();
            break;
        case Then::sessionEndsAgainAsking:
            EXPECT_FALSE(window->confirmQuit(true));
            break;
        }
        settle();

        EXPECT_EQ(prompter.asked.size() - asked, c.nextCloseAsks ? 1 : 0);
        EXPECT_EQ(window->isVisible(), c.nextCloseAsks);
        if (!c.nextCloseAsks)
            continue;
        // Kept open: every close after it asks too.
        ASSERT_TRUE(prompter.answerHeld("Cancel"));
        window->close();
        EXPECT_EQ(prompter.asked.size() - asked, 2);
        ASSERT_TRUE(prompter.answerHeld("Don't Save"));
        EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    }
}

// The word the end of a session gave holds only for the work as it was: an
// edit or a new export after it takes it back, and the next end of the
// session asks as the first did.
TEST_F(DeferredCloseTest, ASessionEndsWordGoesWithTheWorkItWasGivenFor)
{
    enum class Change { nothing, edit, cutterExport };
    struct Case
    {
        const char* name;
        Change change;
        // The question the next end of the session asks; none lets it end.
        QString asked;
    };
    const QList<Case> cases{
        {"nothing changed", Change::nothing, {}},
        {"an edit", Change::edit, "Do you want to save changes to \"Untitled\"?"},
        {"a cutter export", Change::cutterExport, "Export tasks are still running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        start();
        openItem();
        job().setModified(true);
        prompter.holding = true;
        ASSERT_TRUE(window->confirmQuit(false));
        ASSERT_TRUE(prompter.asked.isEmpty());

        switch (c.change) {
        case Change::nothing:
            break;
        case Change::edit:
            job().setModified(true);
            break;
        case Change::cutterExport:
            startCutterExport();
            break;
        }
        // The logout was called off; a later one may ask.
        EXPECT_EQ(window->confirmQuit(true), c.asked.isEmpty());
        settle();
        EXPECT_EQ(prompter.messages(), c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
    }
}

TEST_F(DeferredCloseTest, ASessionEndThatMayNotAskStopsTheCuttersExportsAndLogsIt)
{
    start();
    startCutterExport();
    ASSERT_EQ(cutterExports().activeCount(), 1);

    EXPECT_TRUE(window->confirmQuit(false));

    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_EQ(cutterExports().activeCount(), 0);
    EXPECT_TRUE(waitUntil([&] { return cutterExports().liveCount() == 0; }));
    const QList<RecordingSystemLog::Entry> entries = halyard::test::systemLog().entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const RecordingSystemLog::Entry& entry) {
        return entry.message.contains(QStringLiteral("the running exports were stopped"));
    }));
}

} // namespace
