#include "app/MainWindow.h"

#include "app/AppContext.h"
#include "app/AppMenus.h"
#include "app/CloseDecision.h"
#include "app/ClosePrompter.h"
#include "app/ConverterApp.h"
#include "app/CutterScreen.h"
#include "app/CutterVMHolder.h"
#include "app/ProjectFileHandover.h"
#include "app/SessionEndPermit.h"
#include "app/ShellStyle.h"
#include "app/ToolSwitch.h"
#include "app/UserExports.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "core/Bundle.h"
#include "core/VelkLogger.h"
#include "uikit/VelkAlertModifier.h"
#include "uikit/VelkFocusRing.h"
#include "uikit/VelkLoggerModifier.h"
#include "uikit/VelkProgressModifier.h"
#include "uikit/VelkPromptModifier.h"
#include "uikit/VelkTabOrder.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

MainWindow::MainWindow(ConverterApp* app, ClosePrompter* prompter, QWidget* parent)
    : QMainWindow(parent)
    , app_(app)
    , ownPrompter_(prompter ? nullptr : std::make_unique<MessageBoxClosePrompter>(this))
    , prompter_(prompter ? prompter : ownPrompter_.get())
    , toolSwitch_(new ToolSwitch(this))
    , pages_(new QStackedWidget(this))
    , converterView_(new ConvertingView(app->convertingVM(), pages_))
    , cutterPage_(new QWidget(pages_))
    , cutterLayout_(new QVBoxLayout(cutterPage_))
    , sessionEndPermit_(new SessionEndPermit(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Bundle::main().appName());
    setMinimumSize(minimumWidth, minimumHeight);
    resize(1100, 700);
    // The toolbar is not the user's to hide.
    setContextMenuPolicy(Qt::PreventContextMenu);
    VelkStyle::set(this, ShellStyle::make());
    VelkFocusRing::follow();

    auto* toolbar = addToolBar(tr("Tools"));
    toolbar->setObjectName(QStringLiteral("toolSwitchBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    auto leftSpace = new QWidget(toolbar);
    leftSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto rightSpace = new QWidget(toolbar);
    rightSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(leftSpace);
    toolbar->addWidget(toolSwitch_);
    toolbar->addWidget(rightSpace);

    cutterLayout_->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(converterView_);
    pages_->addWidget(cutterPage_);
    setCentralWidget(pages_);

    CutterProjectVM* projects = app->cutterProjectVM();
    projects->setWindow(this);
    menus_ = new AppMenus(menuBar(), app, this);
    // Ctrl+O is the converter's "Add" while it is on screen, and "Open
    // Project..." otherwise.
    converterView_->shareAddShortcutWith(menus_->openProjectAction());

    new VelkProgressModifier(this, projects->progressVM());
    new VelkAlertModifier(this, projects->alertVM());
    new VelkPromptModifier(this, projects->savePromptVM());
    new VelkLoggerModifier(this, VelkBinding<bool>::of(app, &ConverterApp::presentingLog, &ConverterApp::setPresentingLog,
                                                       &ConverterApp::presentingLogChanged));

    showCutter(app->cutterVMHolder()->vm());
    connect(app->cutterVMHolder(), &CutterVMHolder::vmChanged, this, &MainWindow::showCutter);
    connect(toolSwitch_, &ToolSwitch::picked, app, &ConverterApp::setSelectedTab);
    connect(app, &ConverterApp::selectedTabChanged, this, &MainWindow::showTab);
    showTab(app->selectedTab());
    arrangeTabOrder();

    AppContext::shared().mainWindow = this;
}

MainWindow::~MainWindow() = default;

void MainWindow::showTab(int tab)
{
    pages_->setCurrentIndex(tab == ConverterApp::cutterTab ? 1 : 0);
    toolSwitch_->setCurrent(tab);
}

void MainWindow::showCutter(CutterViewModel* vm)
{
    if (cutterScreen_) {
        // Later, not now: the change may come from inside the old screen.
        cutterLayout_->removeWidget(cutterScreen_);
        cutterScreen_->hide();
        cutterScreen_->deleteLater();
    }
    if (!vm || !app_)
        return;
    cutterScreen_ = makeCutterScreen(vm, app_->cutterProjectVM(), cutterPage_);
    cutterLayout_->addWidget(cutterScreen_);
    arrangeTabOrder();
}

void MainWindow::arrangeTabOrder()
{
    // The tool switch went to the end of Tab's way when the toolbar took it.
    VelkTabOrder::chain(VelkTabOrder::inLayoutOrder(toolSwitch_) + VelkTabOrder::inLayoutOrder(converterView_)
                        + VelkTabOrder::inLayoutOrder(cutterPage_));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_ || !app_)
        return;
    shownOnce_ = true;
    // The context and the title start from the tab shown.
    app_->setSelectedTab(app_->selectedTab());
}

QStringList MainWindow::openFiles(const QStringList& paths)
{
    return ProjectFileHandover::openFiles(paths);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A permission answers only the close it was given for; any other close
    // takes the session's back, and asks.
    const bool sessionEnds = sessionEndPermit_->takeForClose();
    if (std::exchange(closePermitted_, false) || sessionEnds) {
        event->accept();
        return;
    }
    // Refused for now: the questions answer later, and the window closes
    // again once they are answered.
    event->ignore();
    // Already waiting for stopped conversions: the window closes by itself.
    // Already asking (a second request came while a question is open): the
    // answer to that question decides.
    if (isWaitingForRuns() || asking_)
        return;
    handlingCloseEvent_ = true;
    askBeforeClosing();
    handlingCloseEvent_ = false;
    if (std::exchange(closePermitted_, false))
        event->accept();
}

void MainWindow::askBeforeClosing()
{
    asking_ = true;
    const QPointer<MainWindow> self(this);
    decideClose(*prompter_, UserExports::ofApplication(), AppContext::shared().projectVM,
                [self](bool mayClose, const QuestionQueue::Turn& turn) {
                    if (self)
                        self->closeDecided(mayClose, turn);
                });
}

void MainWindow::closeDecided(bool mayClose, const QuestionQueue::Turn& turn)
{
    asking_ = false;
    if (!mayClose)
        return;
    closingTurn_ = turn;
    if (UserExports::ofApplication().liveCount() == 0) {
        permitClose();
        return;
    }
    closeWhenRunsEnd();
}

void MainWindow::permitClose()
{
    closePermitted_ = true;
    if (handlingCloseEvent_)
        return;
    // Later, not now: the answer may come from inside a question's box, a
    // child of this window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (closePermitted_)
                close();
        },
        Qt::QueuedConnection);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Back in front after another window had it: the title is read afresh.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        AppContext::shared().updateWindowTitle();
}

void MainWindow::closeWhenRunsEnd()
{
    // Nothing more to do in the window meanwhile: its answers are given.
    setEnabled(false);
    runsEndWait_ = new RunsEndWait(UserExports::ofApplication(), runsGracePeriodMs_, this);
    runsEndWait_->start([this](bool) {
        // Tools still running past the grace period end as the program quits.
        runsEndWait_->deleteLater();
        permitClose();
    });
}

bool MainWindow::confirmQuit(bool mayAsk)
{
    if (closePermitted_ || sessionEndPermit_->isGranted() || isWaitingForRuns())
        return true;
    // A question is open: its answer decides, not this end of the session.
    if (asking_)
        return false;
    AppContext& context = AppContext::shared();
    const bool busy = UserExports::ofApplication().areRunning();
    const bool modified = context.projectVM && context.projectVM->isModified();
    if (!busy && !modified)
        return true;
    if (mayAsk) {
        askBeforeClosing();
        // Answered at once (a prompter that needs no user): the window is
        // already on its way out.
        return !asking_ && (closePermitted_ || isWaitingForRuns());
    }
    permitSessionEnd();
    return true;
}

void MainWindow::permitSessionEnd()
{
    const UserExports exports = UserExports::ofApplication();
    if (exports.areRunning()) {
        VelkLogger::shared().warning(
            QStringLiteral("The session is ending without letting the program ask: the running exports were stopped"));
        exports.stopAll();
    }
    // Given for the work as it is now: the project and its edits, the opens
    // begun, and no export running.
    const QPointer<CutterProjectVM> projects = AppContext::shared().projectVM;
    const VelkProjectVMBase::EditMark edits = projects ? projects->markEdits() : VelkProjectVMBase::EditMark{};
    const quint64 opens = projects ? projects->openCount() : 0;
    sessionEndPermit_->grant([projects, edits, opens] {
        if (UserExports::ofApplication().areRunning())
            return false;
        return !projects || (!projects->editedSince(edits) && projects->openCount() == opens);
    });
}
