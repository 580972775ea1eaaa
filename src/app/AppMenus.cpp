/*
 * Builds the File, Edit and Help menus once, in the constructor, and keeps the changing parts
 * current through signals. The recent projects submenu is refilled when the project view model
 * announces new recent commands; Delete is enabled or disabled as the focus moves and as the Edit
 * menu opens. Enabling and performing Delete both go through commandTarget(), which looks past a
 * focused menu to the widget remembered in lastFocus_.
 */
#include "app/AppMenus.h"

#include "app/ConverterApp.h"
#include "app/UserGuide.h"
#include "core/VelkLogger.h"
#include "uikit/VelkCommandButton.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkDeleteCommand.h"
#include "uikit/VelkWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

AppMenus::AppMenus(QMenuBar* bar, ConverterApp* app, QWidget* window)
    : QObject(bar)
    , app_(app)
    , fileMenu_(bar->addMenu(tr("&File")))
    , recentMenu_(new QMenu(tr("Open Recent Project"), fileMenu_))
    , helpMenu_(nullptr)
{
    // The constructor uses app unchecked, so it must not be null; later uses go through the weak
    // app_.
    CutterProjectVM* projects = app->cutterProjectVM();
    fileMenu_->addAction(new VelkCommandButton(projects->newCommand(), fileMenu_));
    openProject_ = new VelkCommandButton(projects->openCommand(), fileMenu_);
    fileMenu_->addAction(openProject_);
    recentMenu_->setObjectName(QStringLiteral("openRecentProject"));
    fileMenu_->addMenu(recentMenu_);
    fileMenu_->addAction(new VelkCommandButton(projects->saveCommand(), fileMenu_));
    fileMenu_->addAction(new VelkCommandButton(projects->saveAsCommand(), fileMenu_));
    fileMenu_->addSeparator();
    quit_ = fileMenu_->addAction(tr("Quit"));
    quit_->setObjectName(QStringLiteral("quit"));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit_->setMenuRole(QAction::QuitRole);
    // The connection lives as long as this object, not the window, so the lambda holds the window
    // weakly and Quit does nothing once it has gone.
    const QPointer<QWidget> weakWindow(window);
    connect(quit_, &QAction::triggered, this, [weakWindow] {
        if (weakWindow)
            weakWindow->close();
    });
    connect(projects, &VelkProjectVMBase::recentCommandsChanged, this, &AppMenus::rebuildRecentMenu);
    // The signal reports later changes only, so the first fill is done by hand.
    rebuildRecentMenu();

    editMenu_ = bar->addMenu(tr("&Edit"));
    delete_ = editMenu_->addAction(tr("Delete"));
    delete_->setObjectName(QStringLiteral("delete"));
    delete_->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(delete_, &QAction::triggered, this, [this] { VelkDeleteCommand::perform(commandTarget()); });
    // What can be deleted may change without the focus moving, so opening the menu checks again.
    connect(editMenu_, &QMenu::aboutToShow, this, &AppMenus::refreshEditCommands);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget, sent when the focus leaves the application, is no menu and so clears
        // lastFocus_.
        if (!isMenu(now))
            lastFocus_ = now;
        refreshEditCommands();
    });
    lastFocus_ = QApplication::focusWidget();
    refreshEditCommands();

    helpMenu_ = bar->addMenu(tr("&Help"));
    userGuide_ = helpMenu_->addAction(tr("Halyard User Guide"));
    userGuide_->setObjectName(QStringLiteral("userGuide"));
    const std::optional<QUrl> guide = UserGuide::address();
    userGuide_->setEnabled(guide.has_value());
    connect(userGuide_, &QAction::triggered, this, [guide] {
        if (guide)
            VelkWorkspace::standard().open(*guide);
    });
    showLog_ = helpMenu_->addAction(tr("Show Log..."));
    showLog_->setObjectName(QStringLiteral("showLog"));
    showLog_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(showLog_, &QAction::triggered, this, [this] {
        if (app_)
            app_->setPresentingLog(true);
    });
    showLogFolder_ = helpMenu_->addAction(tr("Show log folder in File Manager"));
    showLogFolder_->setObjectName(QStringLiteral("showLogFolder"));
    connect(showLogFolder_, &QAction::triggered, this, [] {
        // No folder (none can be made): nothing to show.
        if (const std::optional<QUrl> folder = VelkLogger::shared().logDirectory())
            VelkWorkspace::standard().reveal({*folder});
    });
}

void AppMenus::refreshEditCommands()
{
    delete_->setEnabled(VelkDeleteCommand::isAvailable(commandTarget()));
}

bool AppMenus::isMenu(const QWidget* widget)
{
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

QWidget* AppMenus::commandTarget() const
{
    // Reached by the keyboard (Alt), the menu bar holds the focus while its
    // menus are open; the command is for the widget that had it before.
    QWidget* focus = QApplication::focusWidget();
    // With the focus in a list, Alt moves it to the menu bar and this still answers the list. The
    // result is null when nothing has the focus or the remembered widget has been destroyed.
    return isMenu(focus) ? lastFocus_.data() : focus;
}

void AppMenus::rebuildRecentMenu()
{
    if (!app_)
        return;
    CutterProjectVM* projects = app_->cutterProjectVM();
    // Qt's clear() also deletes actions that belong to this menu and are shown nowhere else, so
    // the old entries don't pile up.
    recentMenu_->clear();
    const QList<VelkCommandVM*>& commands = projects->recentCommands();
    for (VelkCommandVM* command : commands)
        recentMenu_->addAction(new VelkCommandButton(command, recentMenu_));
    recentMenu_->addSeparator();
    recentMenu_->addAction(new VelkCommandButton(projects->clearRecentCommand(), recentMenu_));
    // Only while there is a recent project to offer.
    recentMenu_->menuAction()->setVisible(!commands.isEmpty());
}
