#pragma once

#include "cutter/model/CutterViewModelTestSupport.h"
#include "cutter/views/CutterView.h"
#include "support/uikit/FakeFilePanelService.h"
#include "support/uikit/FakeWorkspace.h"
#include "uikit/VelkProjectVM.h"
#include "uikit/VelkPromptResponse.h"

#include <QList>
#include <QUrl>

#include <memory>

class CutterEditorView;
class QMimeData;
class QWidget;

// The cutter's screens over a view model whose job is the project
// controller's document, as the window has it: a scripted tool runner (or
// the real tools), an engine that plays nothing, panels and a file manager
// that only record, and no sheet of the controller on screen (its prompt is
// answered through its view model).
class CutterScreenFixture : public CutterViewModelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    CutterJob* modelJob() override { return &projects->currentProject()->document(); }

    // The root view over the model, shown at an editor's size.
    CutterView* showView();
    CutterEditorView* editor() const;

    // Lets queued work run (deferred writes, sheets closing).
    static void settle();

    // A drag of these URLs entering the widget: whether it is welcome.
    static bool dragEnters(QWidget* target, const QList<QUrl>& urls);
    static bool dragEnters(QWidget* target, QMimeData* data);
    // A drag of these URLs entering the widget and dropped there: whether
    // the drop was taken.
    static bool drop(QWidget* target, const QList<QUrl>& urls);

    // An empty project saved under this name in the fixture's folder, by a
    // controller of its own.
    QUrl saveProject(const QString& name);

    // The next import's probe, and its audio-only second try, both fail, as
    // they do for a file that is not audio.
    void scriptUnreadableFile();

    // Answers the project controller's unsaved-changes question.
    void answerPrompt(VelkPromptResponse response);
    bool promptShown() const;

    ScopedFakeFilePanels panels;
    ScopedFakeWorkspace workspace;
    std::unique_ptr<VelkProjectVM<CutterJob>> projects;
    std::unique_ptr<CutterView> view;
};
