/*
 * Ties the converter's list, placeholder page, bottom bar and sheets to one ConvertingViewModel.
 * Changes in the media list arrive as signals that switch the page, refresh the buttons and set
 * the list's selection; the user's clicks, drops and selection go to the view model or to the
 * row's ConvertItemVM. Selection runs both ways, so showingSelection_ marks the times when the
 * list's own changes must not be written back. Ring targets follow the model's rows by item id,
 * and the format sheets share the single draft backFormat_.
 */
#include "converter/ConvertingView.h"

#include "converter/AddFilesGroup.h"
#include "converter/ConvertItemVM.h"
#include "converter/ConvertingItemDelegate.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingSettingView.h"
#include "converter/ConvertingViewModel.h"
#include "converter/ImportPlaceholderView.h"
#include "converter/OutputNameEditor.h"
#include "converter/OutputNameModifier.h"
#include "converter/ProgressRingAnimator.h"
#include "services/documents/VelkRecentFiles.h"
#include "services/pipeline/VelkImporter.h"
#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"
#include "uikit/VelkAlertModifier.h"
#include "uikit/VelkFormatDraft.h"
#include "uikit/VelkFormatModifier.h"
#include "uikit/VelkIconButton.h"
#include "uikit/VelkLoggerModifier.h"
#include "uikit/VelkOutputFolderField.h"
#include "uikit/VelkProgressModifier.h"
#include "uikit/VelkRecentPickerModifier.h"
#include "uikit/VelkStyle.h"
#include "uikit/VelkWorkspace.h"
#include "uikit/library/VelkMusicImporterModifier.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int batchIconSide = 27;

} // namespace

// vm must not be null: its list and sheet models are used right here. The order inside matters:
// list_ must exist before makeBottomBar connects the remove button to it, and the bar's buttons
// must exist before the first refresh.
ConvertingView::ConvertingView(ConvertingViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , rings_(new ProgressRingAnimator(this))
    , model_(new ConvertingListModel(vm, this))
    , pages_(new QStackedWidget(this))
    , placeholder_(new ImportPlaceholderView(vm, this))
    , list_(new ConvertingListView(this))
    , nameEditor_(new OutputNameEditor(this))
    , backFormat_(new VelkFormatDraft(this))
{
    setAcceptDrops(true);

    // Before the list view takes the model, so these run before its
    // selection model reacts to rows going away.
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        // While rows go away the selection model deselects them; without the flag,
        // takeViewSelection would write that back as the user's choice and overwrite the selection
        // the view model holds. The rings are dropped now because the rows can still be read for
        // their ids.
        showingSelection_ = true;
        forgetRings(first, last);
    });
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { showingSelection_ = true; });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        // The flag has to fall first, as showListSelection returns while it is set.
        showingSelection_ = false;
        showListSelection();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        showingSelection_ = false;
        showListSelection();
        // After a reset no row range says which items left, so rings are matched by id: those of
        // listed items stay, the others go, and the targets are set anew. In an empty list the
        // range is 0 to -1 and nothing is followed.
        keepRingsOfListedItems();
        followRings(0, model_->rowCount() - 1);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { followRings(first.row(), last.row()); });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { followRings(first, last); });
    connect(model_, &ConvertingListModel::formatSheetRequested, this, &ConvertingView::presentFormatSheet);

    list_->setModel(model_);
    list_->setItemDelegate(new ConvertingItemDelegate(rings_, list_));
    // Only the row whose ring moved is repainted; an id that has left the list is skipped.
    connect(rings_, &ProgressRingAnimator::moved, this, [this](const QUuid& id) {
        if (const std::optional<int> row = model_->rowOf(id))
            list_->update(model_->index(*row));
    });
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would miss it.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ConvertingView::takeViewSelection);
    connect(list_, &ConvertingListView::buttonClicked, this, &ConvertingView::onRowButton);
    connect(list_, &ConvertingListView::deleteRequested, this, [this] {
        if (vm_)
            vm_->removeSelectedItems();
    });

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(list_, 1);
    contentLayout->addWidget(makeBottomBar());
    pages_->addWidget(placeholder_);
    pages_->addWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    connect(&vm->mediaList(), &VelkListBase::itemsChanged, this, [this] {
        showListOrPlaceholder();
        refreshButtons();
    });
    connect(&vm->mediaList(), &VelkListBase::selectionChanged, this, [this] {
        showListSelection();
        refreshButtons();
    });
    attachSheets();
    showListOrPlaceholder();
    showListSelection();
    refreshButtons();
}

ConvertingView::~ConvertingView()
{
    // Hiding the children as the widget goes would report the capsule hidden
    // to a view that is no longer one; the shared key goes back at once.
    disconnect(addGroup_, nullptr, this, nullptr);
    if (sharedShortcutAction_)
        sharedShortcutAction_->setShortcut(sharedShortcut_);
}

ConvertingViewModel* ConvertingView::viewModel() const
{
    return vm_;
}

QWidget* ConvertingView::makeBottomBar()
{
    auto* bar = new QWidget(this);
    addGroup_ = new AddFilesGroup(vm_, bar);
    remove_ = new QPushButton(tr("Remove"), bar);
    remove_->setObjectName(QStringLiteral("removeButton"));
    remove_->setAutoDefault(false);
    setting_ = new ConvertingSettingView(vm_, bar);
    folder_ = new VelkOutputFolderField(&vm_->outDir(), bar);
    folder_->setMaximumWidth(480);
    batch_ = new QToolButton(bar);
    batch_->setObjectName(QStringLiteral("batchButton"));
    batch_->setAutoRaise(true);
    batch_->setIconSize(QSize(batchIconSide, batchIconSide));

    auto* addGroupBox = new QHBoxLayout;
    addGroupBox->addWidget(addGroup_);
    addGroupBox->addWidget(remove_);
    auto* outputBox = new QHBoxLayout;
    outputBox->addWidget(setting_);
    outputBox->addSpacing(10);
    outputBox->addWidget(folder_, 1);

    auto* layout = new QHBoxLayout(bar);
    layout->addLayout(addGroupBox);
    layout->addStretch(1);
    layout->addLayout(outputBox, 4);
    layout->addStretch(1);
    layout->addWidget(batch_);

    connect(addGroup_, &AddFilesGroup::shortcutLiveChanged, this, [this](bool live) {
        // Qt reports a key held by two live shortcuts as ambiguous and triggers neither as usual,
        // so the shared action gives its key up while the add group's is live.
        if (sharedShortcutAction_)
            sharedShortcutAction_->setShortcut(live ? QKeySequence() : sharedShortcut_);
        emit addShortcutLiveChanged(live);
    });
    // The same as Delete in the list, the next row selected after.
    connect(remove_, &QPushButton::clicked, list_, &ConvertingListView::deleteSelection);
    connect(batch_, &QToolButton::clicked, this, [this] {
        if (vm_)
            vm_->runSelectionBatch();
    });
    return bar;
}

void ConvertingView::attachSheets()
{
    ConvertingViewModel* vm = vm_;
    new VelkProgressModifier(this, vm->progressVM());
    new VelkAlertModifier(this, vm->alertVM());
    const auto flag = [vm](bool (ConvertingViewModel::*get)() const, void (ConvertingViewModel::*set)(bool),
                           void (ConvertingViewModel::*changed)(bool)) {
        return VelkBinding<bool>::of(vm, get, set, changed);
    };
    // Files from the library and the recent list go to the top of the recent list first.
    const auto importPicked = [this](const QList<QUrl>& urls) {
        if (vm_ && !urls.isEmpty())
            vm_->importURLs(urls);
    };
    new VelkMusicImporterModifier(this,
                                  flag(&ConvertingViewModel::isPresentedMusicLibrary,
                                       &ConvertingViewModel::setPresentedMusicLibrary,
                                       &ConvertingViewModel::isPresentedMusicLibraryChanged),
                                  true, importPicked);
    new VelkRecentPickerModifier(this,
                                 flag(&ConvertingViewModel::isPresentedRecent, &ConvertingViewModel::setPresentedRecent,
                                      &ConvertingViewModel::isPresentedRecentChanged),
                                 &vm->recentFiles().list(), true, importPicked);
    new VelkLoggerModifier(this, flag(&ConvertingViewModel::isPresentedLog, &ConvertingViewModel::setPresentedLog,
                                      &ConvertingViewModel::isPresentedLogChanged));
    new OutputNameModifier(this, nameEditor_);
}

bool ConvertingView::isAddShortcutLive() const
{
    return addGroup_ && addGroup_->isShortcutLive();
}

// The previous action gets its key back before the new one is read. This matters when the same
// action is passed twice while the group's key is live: its shortcut is empty then, and without
// the first step the empty key would be stored as the one to restore. Null ends the sharing.
void ConvertingView::shareAddShortcutWith(QAction* other)
{
    if (sharedShortcutAction_)
        sharedShortcutAction_->setShortcut(sharedShortcut_);
    sharedShortcutAction_ = other;
    sharedShortcut_ = other ? other->shortcut() : QKeySequence();
    if (other && isAddShortcutLive())
        other->setShortcut(QKeySequence());
}

VelkSheetPresenter* ConvertingView::formatSheet() const
{
    return formatSheet_;
}

void ConvertingView::showListOrPlaceholder()
{
    if (!vm_)
        return;
    pages_->setCurrentIndex(vm_->mediaList().isEmpty() ? 0 : 1);
}

void ConvertingView::refreshButtons()
{
    if (!vm_)
        return;
    // One removable item is enough: with two selected, one of them not removable, the button stays
    // enabled.
    bool removable = false;
    for (const ConvertingItem& item : vm_->mediaList().selectedItems())
        removable = removable || item.isRemovable();
    remove_->setEnabled(removable);

    const SelectionBatchState state = vm_->selectionBatchState();
    // With none the convert symbol is shown, but the button is disabled.
    const QString symbol = state == SelectionBatchState::stop
        ? QStringLiteral("stop.circle")
        : QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.circle");
    // The accent, made darker or lighter where it would not stand out.
    const QColor accent = SecondaryColour::readable(VelkStyle::of(this).accent.resolve(palette()), palette());
    batch_->setIcon(TintedSymbol::icon(symbol, batchIconSide, accent, this));
    batch_->setProperty("symbol", symbol);
    VelkIconButton::describe(batch_, state == SelectionBatchState::stop ? tr("Stop the selected files")
                                                                        : tr("Convert the selected files"));
    batch_->setEnabled(state != SelectionBatchState::none);
}

// Copies the view model's selection into the list. The ids are compared first, so a click that
// takeViewSelection has just passed on comes back here, finds both sets equal and ends the round
// trip.
void ConvertingView::showListSelection()
{
    if (!vm_ || showingSelection_)
        return;
    const QSet<QUuid>& wanted = vm_->mediaList().selection();
    QItemSelectionModel* selection = list_->selectionModel();
    QSet<QUuid> shown;
    for (const QModelIndex& index : selection->selectedRows())
        shown.insert(model_->itemAt(index.row()).id());
    if (shown == wanted)
        return;
    QItemSelection rows;
    for (const QUuid& id : wanted) {
        if (const std::optional<int> row = model_->rowOf(id))
            rows.select(model_->index(*row), model_->index(*row));
    }
    // select() emits selectionChanged at once. A wanted id without a row was passed over above,
    // and without the flag it would be lost from the view model's selection.
    showingSelection_ = true;
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    showingSelection_ = false;
}

// Replaces the view model's whole selection with the ids of the selected rows. Ids are used
// because row numbers shift when items are added or removed.
void ConvertingView::takeViewSelection()
{
    if (!vm_ || showingSelection_)
        return;
    QSet<QUuid> ids;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        ids.insert(model_->itemAt(index.row()).id());
    vm_->mediaList().setSelectionValue(ids);
}

// The bounds are clamped because callers pass ranges straight from model signals: with 3 rows, a
// range of 1 to 5 covers rows 1 and 2.
void ConvertingView::followRings(int first, int last)
{
    for (int row = qMax(0, first); row <= last && row < model_->rowCount(); ++row) {
        const ConvertingItem& item = model_->itemAt(row);
        rings_->setTarget(item.id(), item.progress());
    }
}

// Has to run before the rows are gone, since the ids are read from the model.
void ConvertingView::forgetRings(int first, int last)
{
    for (int row = qMax(0, first); row <= last && row < model_->rowCount(); ++row)
        rings_->forget(model_->itemAt(row).id());
}

void ConvertingView::keepRingsOfListedItems()
{
    QSet<QUuid> listed;
    listed.reserve(model_->rowCount());
    for (int row = 0; row < model_->rowCount(); ++row)
        listed.insert(model_->itemAt(row).id());
    rings_->keepOnly(listed);
}

// Runs a row button on the item's control object. The item is copied out first, so the switch
// decides on one state even when start(), stop() or remove() changes it.
void ConvertingView::onRowButton(const QUuid& id, RowButton button)
{
    const std::optional<int> row = model_->rowOf(id);
    if (!vm_ || !row)
        return;
    const std::shared_ptr<ConvertItemVM> control = model_->sharedControlAt(*row);
    const std::optional<ConvertingItem> item = control->item();
    if (!item)
        return;
    switch (button) {
    case RowButton::rename:
        nameEditor_->begin(control);
        break;
    case RowButton::format:
        // The draft must hold this item's format before the flag is raised, as the sheet binds to
        // the draft and not to the item.
        backFormat_->setValue(item->outputFormat());
        control->setPresentedFormat(true);
        break;
    case RowButton::remove:
        control->remove();
        break;
    case RowButton::state:
        switch (item->state().value()) {
        case VelkTaskState::ready:
            control->start();
            break;
        case VelkTaskState::processing:
            control->stop();
            break;
        // A finished item opens the log if it failed and has its output revealed otherwise; with
        // no output URL nothing happens.
        case VelkTaskState::complete:
            if (item->isFailed())
                vm_->setPresentedLog(true);
            else if (item->outputURL())
                VelkWorkspace::standard().reveal({*item->outputURL()});
            break;
        case VelkTaskState::waiting:
            break;
        }
        break;
    }
}

// Builds the sheet for one control. An earlier sheet is deleted at once, because both would edit
// the same draft; deleting null is harmless when there was none.
void ConvertingView::presentFormatSheet(const std::shared_ptr<ConvertItemVM>& control)
{
    delete formatSheet_.data();
    const VelkBinding<bool> presented = VelkBinding<bool>::of(
        control.get(), &ConvertItemVM::isPresentedFormat, &ConvertItemVM::setPresentedFormat,
        &ConvertItemVM::isPresentedFormatChanged);
    // The sheet holds the control while it is up.
    auto* sheet = new VelkFormatModifier(this, presented, backFormat_->binding(), true,
                                         [this, control](VelkFormatAction action) {
                                             // ok changes this item only, and applyToAll hands the
                                             // draft to the view model; cancel matches neither
                                             // branch and leaves the formats alone.
                                             if (action == VelkFormatAction::ok)
                                                 control->applyFormat(backFormat_->value());
                                             else if (action == VelkFormatAction::applyToAll && vm_)
                                                 vm_->applyFormatToAll(backFormat_->value());
                                         });
    formatSheet_ = sheet;
    // sheet is the context object, so the connection ends with it. deleteLater is used because the
    // flag may be lowered from the sheet's own code, which still has to return.
    connect(control.get(), &ConvertItemVM::isPresentedFormatChanged, sheet, [sheet](bool shown) {
        if (!shown)
            sheet->deleteLater();
    });
}

void ConvertingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Picks up a selection that the list does not show yet; when both agree this changes nothing.
    showListSelection();
}

void ConvertingView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && VelkImporter::containsFileURL(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ConvertingView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() && VelkImporter::containsFileURL(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ConvertingView::dropEvent(QDropEvent* event)
{
    // A false from handleDrop leaves the drop unaccepted, so the source does not take it for done.
    // Once the view model is gone, drops are ignored as well.
    if (vm_ && event->mimeData()->hasUrls() && VelkImporter::handleDrop(event->mimeData()->urls(), vm_.data()))
        event->acceptProposedAction();
    else
        event->ignore();
}
