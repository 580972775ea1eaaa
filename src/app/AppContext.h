#pragma once

#include "app/CutterProjectVM.h"

#include <QPointer>

class ConvertingViewModel;
class CutterExportRuns;
class QWidget;

// What the window's own handlers (title, close questions, files handed over)
// reach of the application, held weakly: the application owns the view
// models, and a handler finding one gone skips its part. One per process.
// Main thread only.
class AppContext
{
public:
    static AppContext& shared();

    QPointer<ConvertingViewModel> convertingVM;
    // The cutter's exports under way.
    QPointer<CutterExportRuns> cutterExports;
    QPointer<CutterProjectVM> projectVM;
    // Whether the cutter tab is the one shown.
    bool isCutterTab = false;
    // The window whose title follows the project.
    QPointer<QWidget> mainWindow;

    // On the cutter tab: the application's name, " - " and the project's
    // title, with the window's modified mark set while the project has
    // unsaved changes. Elsewhere, or without a controller: the application's
    // name and no mark. Nothing without a window.
    void updateWindowTitle();

    // The title updateWindowTitle() gives on the cutter tab, with the
    // application's name it is given: "[*]" marks where the modified mark
    // shows.
    static QString cutterTitle(const QString& appName, const QString& projectTitle);
};
