/*
 * Wires the placeholder's buttons and its drop target to the view model and the project
 * controller; a chosen file and a dropped one that is no project both end in importURLs().
 */
#include "cutter/views/ImportPlaceholderView.h"

#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterFileDropTarget.h"
#include "uikit/AudioFilePicker.h"

#include <QPushButton>

namespace CutterViews {

ImportPlaceholderView::ImportPlaceholderView(CutterViewModel* vm, VelkProjectVM<CutterJob>* projects,
                                             QWidget* parent)
    : VelkImportPlaceholder(QStringLiteral("waveform"), parent)
    , vm_(vm)
    , projects_(projects)
{
    new CutterFileDropTarget(this, [this](const QUrl& url) { openDroppedFile(url); });
    connect(openButton(), &QPushButton::clicked, this, [this] {
        AudioFilePicker::chooseOne(this, [this](const QUrl& url) {
            // vm_ is tested when the choice arrives, not at the click: a QPointer turns null once
            // its object is destroyed.
            if (vm_)
                vm_->importURLs({url});
        });
    });
    connect(musicLibraryButton(), &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->setPresentedMusicLibrary(true);
    });
}

void ImportPlaceholderView::openDroppedFile(const QUrl& url)
{
    // A project file without a controller goes nowhere; it does not fall through to the import.
    if (CutterFileDropTarget::isProjectFile(url)) {
        if (projects_)
            projects_->openProject(url);
    } else if (vm_) {
        vm_->importURLs({url});
    }
}

} // namespace CutterViews
