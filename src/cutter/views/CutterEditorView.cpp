/*
 * Builds the editor screen around one item and routes what happens in it. The waveform and the
 * list share one selection through the binding of the selection object, the list's actions go to
 * the item, the view model or the settings flag, and dropped files go through the project
 * controller. Selection from the list or waveform reaches the item a turn later, while a preview
 * writes it there directly.
 */
#include "cutter/views/CutterEditorView.h"

#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterEditorSelection.h"
#include "cutter/views/CutterFileDropTarget.h"
#include "cutter/views/CutterItemBindings.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/CutterToolbar.h"
#include "cutter/views/CutterTransportBar.h"
#include "cutter/views/CutterViewStyle.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/SilenceConfigModifier.h"
#include "uikit/VelkTabOrder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them, so selection_ must stay declared
// ahead of waveform_, which takes its binding. The list is made in the body, once its actions are
// complete.
CutterEditorView::CutterEditorView(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item,
                                   VelkProjectVM<CutterJob>* projects, VelkBinding<bool> isPresentedSilenceSettings,
                                   QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , item_(item)
    , projects_(projects)
    , selection_(new CutterEditorSelection(item, this))
    , waveform_(CutterWaveformView::forItem(vm, item, selection_->binding(), this))
    , transport_(new CutterTransportBar(vm, item, this))
    , list_(nullptr)
    , toolbar_(new CutterToolbar(vm, item, projects, this))
    , silenceSheet_(new SilenceConfigModifier(this, isPresentedSilenceSettings, vm->silenceConfigBinding()))
{
    new CutterFileDropTarget(this, [this](const QUrl& url) { openDroppedFile(url); });

    CutterSegmentListView::Actions actions;
    // Guarded instead of shared, so that the actions stored in the list do not keep the item
    // alive.
    const QPointer<CutterItem> owner(item.get());
    actions.onAdd = [owner] {
        if (owner)
            owner->addingSegment();
    };
    actions.onDetectSilence = [vm = vm_] {
        if (vm)
            vm->detectSilence();
    };
    actions.onPreview = [this](const std::shared_ptr<CutterSegment>& segment) { previewSegment(segment); };
    actions.onDelete = [owner](const std::shared_ptr<CutterSegment>& segment) {
        if (owner)
            owner->removingSegment(*segment);
    };
    actions.onSilenceSettings = [isPresentedSilenceSettings] { isPresentedSilenceSettings.set(true); };
    actions.onSegmentChanged = [owner] {
        if (owner)
            owner->announceChange();
    };
    list_ = new CutterSegmentListView(CutterItemBindings::segments(item.get()), selection_->binding(),
                                      std::move(actions), this);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 0, 8, 0);
    strip->addWidget(waveform_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(strip);
    layout->addWidget(transport_);
    layout->addWidget(CutterViewStyle::horizontalDivider(this));
    // Only the list has a stretch factor, so spare height goes to it.
    layout->addWidget(list_, 1);
    layout->addWidget(CutterViewStyle::horizontalDivider(this));
    layout->addWidget(toolbar_);
    // Made in another order than they are shown.
    VelkTabOrder::arrange(this);
}

CutterEditorView::~CutterEditorView() = default;

// Going through selection_ would reach the item one turn of the event loop later, and playback,
// which is given the item, would start on the old selection.
void CutterEditorView::previewSegment(const std::shared_ptr<CutterSegment>& segment)
{
    // Selected first: the model stops a preview when the selection moves,
    // so the new one must start after that.
    item_->setSelectedSegmentID(segment->id());
    if (vm_)
        CutterTransportBar::playSelectedSegment(vm_->previewPlayer(), *item_);
}

void CutterEditorView::openDroppedFile(const QUrl& url)
{
    // Without a project controller even an audio file is ignored, since nothing could ask about
    // unsaved changes.
    if (!projects_)
        return;
    // Project files skip the guard below: openProject() asks the question itself, and the user
    // would be asked twice.
    if (CutterFileDropTarget::isProjectFile(url)) {
        projects_->openProject(url);
        return;
    }
    // Holds a guarded pointer and a copy of the URL, nothing of the editor, so it can still run
    // after this call has returned.
    projects_->guardUnsavedChanges([vm = vm_, url] {
        if (vm)
            vm->importURLs({url});
    });
}
