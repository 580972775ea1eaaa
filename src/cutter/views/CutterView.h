#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterJob.h"
#include "cutter/model/CutterViewModel.h"
#include "uikit/VelkProjectVM.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CutterEditorView;
class QStackedWidget;
class VelkFlag;
class VelkSheetPresenter;

namespace CutterViews {
class ImportPlaceholderView;
}

// The cutter tab: the drop placeholder while the view model's job holds no
// file, the editor once it does (a fresh one for each item), switched in
// place without the view being made again. It carries every sheet the
// cutter's view model raises: progress, alerts, the export results, the log
// viewer (opened from a failed export) and the music-library browser, of
// which only the first chosen file is opened.
//
// The project controller is the one the window works with; the editor and
// the placeholder open dropped project files through it and ask it about
// unsaved changes. Both must outlive the view, or go with it.
class CutterView : public QWidget
{
    Q_OBJECT

public:
    CutterView(CutterViewModel* vm, VelkProjectVM<CutterJob>* projects, QWidget* parent = nullptr);
    ~CutterView() override;

    CutterViewModel* viewModel() const { return vm_; }

    // The screen shown now: the placeholder or the editor.
    QWidget* currentScreen() const;
    CutterViews::ImportPlaceholderView* placeholder() const { return placeholder_; }
    // Null while no file is open.
    CutterEditorView* editor() const;

    // The view's own flags: the silence settings sheet (the editor shows it)
    // and the log viewer.
    VelkFlag* silenceSettingsFlag() const { return isPresentedSilenceSettings_; }
    VelkFlag* logFlag() const { return showLog_; }

    VelkSheetPresenter* exportSuccessSheet() const { return successSheet_; }
    VelkSheetPresenter* exportFailureSheet() const { return failureSheet_; }
    VelkSheetPresenter* logViewer() const { return logViewer_; }
    VelkSheetPresenter* musicLibrary() const { return musicLibrary_; }

private:
    void showItem();

    QPointer<CutterViewModel> vm_;
    QPointer<VelkProjectVM<CutterJob>> projects_;
    VelkFlag* isPresentedSilenceSettings_;
    VelkFlag* showLog_;
    QStackedWidget* screens_;
    CutterViews::ImportPlaceholderView* placeholder_;
    QPointer<CutterEditorView> editor_;
    VelkSheetPresenter* successSheet_ = nullptr;
    VelkSheetPresenter* failureSheet_ = nullptr;
    VelkSheetPresenter* logViewer_ = nullptr;
    VelkSheetPresenter* musicLibrary_ = nullptr;
};
