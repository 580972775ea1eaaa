#pragma once

#include <QObject>
#include <QPointer>

class ConverterApp;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The window's menus. File: the project controller's commands ("New
// Project", "Open Project...", the "Open Recent Project" submenu while there
// are recent projects, "Save Project", "Save Project As...") and "Quit".
// Edit: "Delete" (the Delete key), the desktop's delete command for the
// widget with the focus: the segment list or the converter's list deletes
// its selection, a text field its selected text (VelkDeleteCommand); it is
// enabled while that does something. Help: "Halyard User Guide", "Show
// Log..." and the log folder in the file manager.
class AppMenus : public QObject
{
    Q_OBJECT

public:
    // `window` closes for "Quit" (through its close questions).
    AppMenus(QMenuBar* bar, ConverterApp* app, QWidget* window);

    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* recentMenu() const { return recentMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QAction* openProjectAction() const { return openProject_; }
    QAction* quitAction() const { return quit_; }
    QAction* deleteAction() const { return delete_; }
    QAction* userGuideAction() const { return userGuide_; }
    QAction* showLogAction() const { return showLog_; }
    QAction* showLogFolderAction() const { return showLogFolder_; }

    // Enables "Delete" for the widget with the focus.
    void refreshEditCommands();

private:
    void rebuildRecentMenu();
    static bool isMenu(const QWidget* widget);
    // The widget the Edit menu's commands act on.
    QWidget* commandTarget() const;

    QPointer<ConverterApp> app_;
    // The last widget with the focus that was not a menu.
    QPointer<QWidget> lastFocus_;
    QMenu* fileMenu_;
    QMenu* recentMenu_;
    QMenu* editMenu_ = nullptr;
    QMenu* helpMenu_;
    QAction* openProject_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* userGuide_ = nullptr;
    QAction* showLog_ = nullptr;
    QAction* showLogFolder_ = nullptr;
};
