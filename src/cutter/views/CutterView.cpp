/*
 * Switches a stack between one lasting placeholder and an editor made for the current item, and
 * attaches the sheets that the view model's flags raise. showItem() does the switching: it runs
 * once at the end of construction and then whenever the job reports another item. The sheets are
 * bound to the view and not to the editor, so they stay in place when the editor is replaced.
 */
#include "cutter/views/CutterView.h"

#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterExportFailureSheet.h"
#include "cutter/views/CutterExportSuccessSheet.h"
#include "cutter/views/ImportPlaceholderView.h"
#include "uikit/VelkAlertModifier.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkLoggerModifier.h"
#include "uikit/VelkProgressModifier.h"
#include "uikit/library/VelkMusicImporterModifier.h"

#include <QStackedWidget>
#include <QVBoxLayout>

// Members are initialised in the order the class declares them, so screens_ must stay declared
// before placeholder_, which takes it as its parent.
CutterView::CutterView(CutterViewModel* vm, VelkProjectVM<CutterJob>* projects, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , projects_(projects)
    , isPresentedSilenceSettings_(new VelkFlag(this))
    , showLog_(new VelkFlag(this))
    , screens_(new QStackedWidget(this))
    , placeholder_(new CutterViews::ImportPlaceholderView(vm, projects, screens_))
{
    screens_->addWidget(placeholder_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(screens_);

    new VelkProgressModifier(this, vm->progressVM());
    new VelkAlertModifier(this, vm->alertVM());
    const VelkBinding<bool> success = vm->isPresentedExportSuccessBinding();
    successSheet_ = new VelkSheetPresenter(
        this, success, [vm] { return new CutterExportSuccessSheet(vm); }, VelkSheetDialog::Sizing::fitsContent,
        VelkSheetPresenter::lowersFlag(success));
    const VelkBinding<bool> failure = vm->isPresentedExportFailureBinding();
    successSheet_->setObjectName(QStringLiteral("exportSuccessSheet"));
    // The failure sheet receives the log flag's binding, the same one the log viewer below is
    // given; this is how the sheet can reach the viewer.
    failureSheet_ = new VelkSheetPresenter(
        this, failure, [vm, showLog = showLog_->binding()] { return new CutterExportFailureSheet(vm, showLog); },
        VelkSheetDialog::Sizing::fitsContent, VelkSheetPresenter::lowersFlag(failure));
    failureSheet_->setObjectName(QStringLiteral("exportFailureSheet"));
    logViewer_ = new VelkLoggerModifier(this, showLog_->binding());
    // One file at a time: the browser lets only one be chosen, and of
    // whatever comes only the first is opened; a cancel opens nothing.
    musicLibrary_ = new VelkMusicImporterModifier(this, vm->isPresentedMusicLibraryBinding(), false,
                                                  [vm = vm_](const QList<QUrl>& urls) {
                                                      if (vm && !urls.isEmpty())
                                                          vm->importURLs({urls.first()});
                                                  });

    // The job is read once, here; the connection stays with that job object.
    if (CutterJob* job = vm->job())
        connect(job, &CutterJob::itemChanged, this, &CutterView::showItem);
    showItem();
}

CutterView::~CutterView() = default;

QWidget* CutterView::currentScreen() const
{
    return screens_->currentWidget();
}

CutterEditorView* CutterView::editor() const
{
    return editor_;
}

void CutterView::showItem()
{
    // A view model that is gone counts as having no item, which leads to the placeholder.
    const std::shared_ptr<CutterItem> item = vm_ ? vm_->item() : nullptr;
    // Items are compared by identity, so a repeated signal for the same item keeps the editor and
    // its state.
    if (editor_ && (!item || editor_->item() != item)) {
        screens_->removeWidget(editor_);
        // Deletion waits for the event loop, so an item change raised from one of the editor's own
        // handlers does not destroy it beneath that handler.
        editor_->deleteLater();
        // The QPointer clears itself only on destruction, which is still to come; without this
        // line the check below would find the old editor and make no new one.
        editor_ = nullptr;
    }
    if (!item) {
        screens_->setCurrentWidget(placeholder_);
        return;
    }
    if (!editor_) {
        editor_ = new CutterEditorView(vm_, item, projects_, isPresentedSilenceSettings_->binding(), screens_);
        screens_->addWidget(editor_);
    }
    screens_->setCurrentWidget(editor_);
}
