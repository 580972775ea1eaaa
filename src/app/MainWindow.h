#pragma once

#include "app/RunsEndWait.h"
#include "uikit/QuestionQueue.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class AppMenus;
class ClosePrompter;
class ConverterApp;
class ConvertingView;
class CutterViewModel;
class QStackedWidget;
class SessionEndPermit;
class QVBoxLayout;
class ToolSwitch;

// The application's one window: the converter and the cutter as two tabs
// switched in the toolbar, the File and Help menus, the project controller's
// sheets and the log viewer. Its title follows the cutter project on the
// cutter tab. Closing it (its close button, "Quit", the end of the session, a
// termination signal) asks first when exports the user started run (the
// converter's or the cutter's) or the project has unsaved changes; after
// "Stop & Close" it stays until the stopped runs' tools have ended.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 500;

    // prompter: asks the close questions; message boxes when null. The
    // window keeps neither the application nor the prompter alive.
    explicit MainWindow(ConverterApp* app, ClosePrompter* prompter = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    ConvertingView* converterView() const { return converterView_; }
    // The screen of the current cutter view model.
    QWidget* cutterScreen() const { return cutterScreen_; }
    ToolSwitch* toolSwitch() const { return toolSwitch_; }
    AppMenus* menus() const { return menus_; }

    // Files handed over from outside: the last project among them opens (see
    // ProjectFileHandover::openFiles); answers the files that were not taken.
    QStringList openFiles(const QStringList& paths);

    // For the end of the session, which wants its answer before this returns
    // and so cannot wait for the user's. When there is something to ask and
    // the session lets the program ask, the close questions open (as closing
    // the window opens them) and the answer is false: this end of the session
    // is refused, and once the questions are answered the window closes by
    // itself. When it may not ask, the running exports are stopped without a
    // word to the user (the log says so), the answer is true, and the close
    // that the session's end brings goes through without a question, as long
    // as nothing was edited, opened or exported since (any other close asks
    // as usual, and so does the next end of the session: the logout may yet
    // be cancelled). True also when there is nothing to ask.
    bool confirmQuit(bool mayAsk);

    // Whether a close question (or the save panel it led to) is open.
    bool isAskingBeforeClosing() const { return asking_; }
    // Whether the window waits for stopped runs before it closes.
    bool isWaitingForRuns() const { return !runsEndWait_.isNull(); }
    // How long it waits at most (tests shorten it).
    void setRunsGracePeriod(int milliseconds) { runsGracePeriodMs_ = milliseconds; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTab(int tab);
    void showCutter(CutterViewModel* vm);
    // Tab from the tool switch down through the tool on screen.
    void arrangeTabOrder();
    // Starts the close questions; their answer comes to closeDecided().
    void askBeforeClosing();
    void closeDecided(bool mayClose, const QuestionQueue::Turn& turn);
    // Stops the exports for an end of the session that lets nobody ask, and
    // lets the close it brings through.
    void permitSessionEnd();
    void closeWhenRunsEnd();
    // Lets the next close through and makes it, unless it is being made.
    void permitClose();

    QPointer<ConverterApp> app_;
    std::unique_ptr<ClosePrompter> ownPrompter_;
    ClosePrompter* prompter_;
    ToolSwitch* toolSwitch_;
    QStackedWidget* pages_;
    ConvertingView* converterView_;
    QWidget* cutterPage_;
    QVBoxLayout* cutterLayout_;
    QPointer<QWidget> cutterScreen_;
    AppMenus* menus_;
    QPointer<RunsEndWait> runsEndWait_;
    int runsGracePeriodMs_ = RunsEndWait::gracePeriodMs;
    // The questions were answered and the stopped runs have ended: the close
    // made for that goes through without asking, and takes the permission.
    bool closePermitted_ = false;
    // The turn of the close questions that decided to close: kept while the
    // window goes, so that no question waiting behind them shows meanwhile.
    QuestionQueue::Turn closingTurn_;
    // The end of the session was agreed to without a question: the close it
    // brings goes through.
    SessionEndPermit* sessionEndPermit_;
    // A close question is open.
    bool asking_ = false;
    // Inside closeEvent(): a decision that comes at once answers that event.
    bool handlingCloseEvent_ = false;
    bool shownOnce_ = false;
};
