#include "app/support/ShellTestBench.h"

#include "app/AppMenus.h"
#include "app/TerminationSignals.h"
#include "converter/ConvertingViewModel.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QTimer>

#include <csignal>

namespace {

using halyard::test::waitUntil;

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
    prompter.answers = {"Cancel"};
    // A second signal comes while the question is open.
    prompter.whileAsking = [] {
        ::raise(SIGTERM);
        settle();
    };

    ::raise(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return !prompter.asked.isEmpty(); }));
    settle();

    EXPECT_EQ(requests, 2);
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(job().isModified());

    prompter.whileAsking = nullptr;
    prompter.answers = {"Don't Save"};
    ::raise(SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(prompter.asked.size(), 2);
}

TEST_F(DeferredCloseTest, TheSessionsEndAsksWhenItMayAndWaitsForTheStoppedTools)
{
    struct Case
    {
        const char* name;
        bool mayAsk;
        QStringList answers;
        bool mayEnd;
        int questions;
    };
    const QList<Case> cases{
        {"asks, keep exporting", true, {"Keep Exporting"}, false, 1},
        {"asks, stop and close", true, {"Stop & Close"}, true, 1},
        {"may not ask", false, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        start();
        startConversion();
        prompter.answers = c.answers;
        // The tool ends while the program waits for it, as a stopped ffmpeg does.
        QTimer::singleShot(0, window.get(), [this] { tickConversions(); });

        EXPECT_EQ(window->confirmQuit(c.mayAsk), c.mayEnd);

        EXPECT_EQ(prompter.asked.size(), c.questions);
        EXPECT_EQ(converter().liveRunCount(), c.mayEnd ? 0 : 1);
        settle();
    }
}

} // namespace
