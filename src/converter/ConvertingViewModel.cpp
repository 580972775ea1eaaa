/*
 * Holds the converter's items and carries them from import through format choice to conversion.
 * New files are built by createItem() and join the list in onSingleEnd(); their conversions are
 * started and stopped through cached ConvertItemVM controls. runStarted() and runEnded() keep
 * runs_ in step with the live runs, and each end frees the run's output name and offers slots to
 * the runs still waiting. Several loops here call code that can change runs_ or the list, so they
 * walk copies.
 */
#include "converter/ConvertingViewModel.h"

#include "converter/ConversionRun.h"
#include "converter/ConvertItemVM.h"
#include "core/PlatformError.h"
#include "core/Published.h"
#include "core/VelkFileUtilities.h"
#include "core/VelkPersistence.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkRecentFiles.h"
#include "services/pipeline/VelkImporter.h"
#include "services/pipeline/VelkResourceProvider.h"
#include "services/tools/ToolOutputText.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkProgressVM.h"

// These strings are the names under which settings are stored: changing one leaves the value saved
// under the old name unread.
const QString ConvertingViewModel::defaultFormatKey = QStringLiteral("def_output_format_key");
const QString ConvertingViewModel::outputFolderKey = QStringLiteral("output_transcoding_media_folder");
const QString ConvertingViewModel::legacyOutputFolderKey = QStringLiteral("user_select_url_key");
const QString ConvertingViewModel::recentFilesKey = QStringLiteral("Velk_Converter_Recent");

ConvertingViewModel::ConvertingViewModel(QObject* parent)
    : ConvertingViewModel(ConverterServices::standard(), parent)
{
}

ConvertingViewModel::ConvertingViewModel(ConverterServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , mediaList_(new VelkList<ConvertingItem>(this))
    , outDir_(new VelkOutputFolder(outputFolderKey, legacyOutputFolderKey, this))
    , progressVM_(new VelkProgressVM(this))
    , alertVM_(new VelkAlertVM(this))
    , recentFiles_(new VelkRecentFiles(recentFilesMaxCount, recentFilesKey, this))
{
    // With no stored format the default is a default-constructed VelkMediaFormat, which is not
    // written back here.
    setDefOutputFormat(VelkPersistence::load<VelkMediaFormat>(defaultFormatKey).value_or(VelkMediaFormat()));
    connect(mediaList_, &VelkListBase::itemsChanged, this, &ConvertingViewModel::noteListChange);
}

ConvertingViewModel::~ConvertingViewModel()
{
    // Before the slots and the tool go with the members: a run gives its
    // slot back, and its tool is stopped.
    const QList<ConversionRun*> runs = std::exchange(runs_, {});
    // runs_ is already empty at this point, so a call back into this object during the deletes
    // finds no pointer to a run that is gone.
    qDeleteAll(runs);
}

void ConvertingViewModel::setDefOutputFormat(const VelkMediaFormat& format)
{
    Published::set(this, defOutputFormat_, format, &ConvertingViewModel::defOutputFormatChanged);
}

void ConvertingViewModel::setPresentedMusicLibrary(bool presented)
{
    Published::set(this, isPresentedMusicLibrary_, presented, &ConvertingViewModel::isPresentedMusicLibraryChanged);
}

void ConvertingViewModel::setPresentedRecent(bool presented)
{
    Published::set(this, isPresentedRecent_, presented, &ConvertingViewModel::isPresentedRecentChanged);
}

void ConvertingViewModel::setPresentedLog(bool presented)
{
    Published::set(this, isPresentedLog_, presented, &ConvertingViewModel::isPresentedLogChanged);
}

std::shared_ptr<ConvertItemVM> ConvertingViewModel::convertItemVM(const ConvertingItem& item)
{
    if (cacheMayHoldGoneItems_) {
        // Sweeping looks up every cached control in the list, so it is put off until a control is
        // asked for and done once for all removals since the last sweep. A control that someone
        // still holds outlives its cache entry.
        convertItemVMs_.removeIf([this](const auto& cached) { return !mediaList_->contains(cached.key()); });
        cacheMayHoldGoneItems_ = false;
    }
    // An unknown id gets an empty entry here, which the reference then fills in place. The
    // reference holds only while nothing else is inserted into the hash.
    std::shared_ptr<ConvertItemVM>& cached = convertItemVMs_[item.id()];
    if (!cached)
        cached = std::make_shared<ConvertItemVM>(this, item.id());
    return cached;
}

void ConvertingViewModel::noteListChange()
{
    // Appending and replacing in place take no item out of the list.
    const VelkListBase::ItemsChange::Kind kind = mediaList_->lastItemsChange().kind;
    // Every other kind of change counts as a possible loss. A needless mark costs one extra sweep,
    // while a missed one would keep controls of items that are gone.
    if (kind != VelkListBase::ItemsChange::Kind::appended && kind != VelkListBase::ItemsChange::Kind::replaced)
        cacheMayHoldGoneItems_ = true;
}

bool ConvertingViewModel::hasActiveExports() const
{
    for (const ConvertingItem& item : mediaList_->items()) {
        if (item.state() == VelkTaskState::waiting || item.state() == VelkTaskState::processing)
            return true;
    }
    return false;
}

QFuture<ConvertingItem> ConvertingViewModel::createItem(const QUrl& url)
{
    // The probe is captured by copy, so probing off the main thread reads no member of this
    // object. The second function does use the object: it reads the default format when it builds
    // the item.
    return VelkImporter::makeItem(
        this, [probe = services_.probe, url](const ToolTick& stop) { return probe(url, stop); },
        [this, url](const VelkMediaInfo& mediaInfo) { return ConvertingItem(url, mediaInfo, defOutputFormat_); });
}

std::optional<ConvertingItem> ConvertingViewModel::onSingleBegin(const QUrl& url)
{
    // A file already listed yields its present item. Should that item come back to onSingleEnd(),
    // its id is found there and no second row is added.
    return mediaList_->item(url);
}

bool ConvertingViewModel::mayMakeAhead(const QUrl& url) const
{
    return !mediaList_->item(url);
}

void ConvertingViewModel::onSingleEnd(const ConvertingItem& item)
{
    if (mediaList_->exists(item.id()))
        return;
    // Made ahead of its turn, the item may carry a default that the user has
    // changed since: it takes the one of the moment it joins the list.
    ConvertingItem joining = item;
    joining.setOutputFormat(defOutputFormat_);
    mediaList_->append(joining);
}

void ConvertingViewModel::setCancelled(bool cancelled)
{
    Published::set(this, isCancelled_, cancelled, &ConvertingViewModel::isCancelledChanged);
}

void ConvertingViewModel::cancelImport()
{
    setCancelled(true);
}

void ConvertingViewModel::onImportStart()
{
    // Clears a cancel left from an earlier import, which would otherwise still be set for this
    // one.
    setCancelled(false);
    // The sheet's Cancel only hides it; the import goes on.
    progressVM_->show([] {});
}

void ConvertingViewModel::onImportProgress(float progress)
{
    progressVM_->update(progress);
}

void ConvertingViewModel::onImportComplete(const QList<ConvertingItem>& items, const std::exception_ptr& error)
{
    Q_UNUSED(items); // each one was appended as it came
    progressVM_->dismiss();
    if (error)
        alertVM_->show(tr("Import Failed"), ToolOutputText::shownFailure(localizedDescription(error)));
}

void ConvertingViewModel::importURLs(const QList<QUrl>& urls)
{
    // Recorded before any file is probed, so a file whose import fails is in the recent list too.
    recentFiles_->add(urls);
    VelkImporter::importURLs(urls, this);
}

std::optional<QUrl> ConvertingViewModel::generateOutputURL(const ConvertingItem& item) const
{
    const std::optional<QUrl>& folder = outDir_->url();
    if (!folder)
        return std::nullopt;
    // Nothing is reserved here, so two calls in a row can give the same name; a run needs
    // reserveOutputURL().
    return freeOutputURL(*folder, item);
}

QUrl ConvertingViewModel::reserveOutputURL(const QUrl& folder, const ConvertingItem& item)
{
    const QUrl url = freeOutputURL(folder, item);
    // The name must be held because the file may not exist on disk yet. Two items named "Name"
    // going to mp3 show it: the first reserves "Name.mp3", the second finds that taken and gets
    // "Name 1.mp3".
    reservedOutputs_.insert(url.toLocalFile());
    return url;
}

QUrl ConvertingViewModel::freeOutputURL(const QUrl& folder, const ConvertingItem& item) const
{
    return VelkFileUtilities::uniqueFileURL(folder, item.outFileName(), item.outputFormat().formatID.fileExtension(),
                                            [this](const QUrl& candidate) {
                                                // Compared as local paths, the same form in which
                                                // reserveOutputURL() and releaseOutputURL() store
                                                // and remove them.
                                                return reservedOutputs_.contains(candidate.toLocalFile());
                                            });
}

void ConvertingViewModel::releaseOutputURL(const QUrl& url)
{
    reservedOutputs_.remove(url.toLocalFile());
}

void ConvertingViewModel::saveFormatToDefault()
{
    VelkPersistence::save(defaultFormatKey, defOutputFormat_);
}

void ConvertingViewModel::applyFormat(const VelkMediaFormat& format,
                                      const std::function<bool(const ConvertingItem&)>& which)
{
    // The changes are made on a copy and assigned back once, rather than item by item.
    QList<ConvertingItem> items = mediaList_->items();
    for (ConvertingItem& item : items) {
        const bool running = item.state() == VelkTaskState::waiting || item.state() == VelkTaskState::processing;
        if (running || !which(item))
            continue;
        item.setOutputFormat(format);
        item.resetState();
    }
    mediaList_->setItems(std::move(items));
}

void ConvertingViewModel::applyFormatToAll(const VelkMediaFormat& format)
{
    applyFormat(format, [](const ConvertingItem&) { return true; });
}

void ConvertingViewModel::applyFormatToSelected(const VelkMediaFormat& format)
{
    const QSet<QUuid> selection = mediaList_->selection();
    applyFormat(format, [&selection](const ConvertingItem& item) { return selection.contains(item.id()); });
}

void ConvertingViewModel::chooseDefaultContainer(VelkFormatID container)
{
    // Without this return, picking the current container again would replace its tuned settings
    // with the first choices.
    if (container == defOutputFormat_.formatID)
        return;
    setDefOutputFormat(VelkMediaFormat::firstChoicesFor(container));
    // The default must be set first: both this save and the call after it read defOutputFormat_.
    saveFormatToDefault();
    applyFormatToSelected(defOutputFormat_);
}

void ConvertingViewModel::adoptDefaultFormat(const VelkMediaFormat& format, bool applyToAll)
{
    setDefOutputFormat(format);
    saveFormatToDefault();
    if (applyToAll)
        applyFormatToAll(format);
}

SelectionBatchState ConvertingViewModel::selectionBatchState() const
{
    // The leading :: picks the free function; the bare name would find this method, which takes no
    // arguments.
    return ::selectionBatchState(*mediaList_, mediaList_->selection());
}

void ConvertingViewModel::removeSelectedItems()
{
    QSet<QUuid> removed;
    QList<ConvertingItem> kept;
    const QSet<QUuid> selection = mediaList_->selection();
    for (const ConvertingItem& item : mediaList_->items()) {
        // A selected item that may not be removed is kept and stays out of `removed`. With A, B
        // and C selected and B converting, A and C go, and the selection ends as B alone.
        if (selection.contains(item.id()) && item.isRemovable())
            removed.insert(item.id());
        else
            kept.append(item);
    }
    if (removed.isEmpty())
        return;
    // By id in one assignment: equality goes by file, and would take other
    // rows of the same file along.
    mediaList_->setItems(std::move(kept));
    mediaList_->setSelectionValue(selection - removed);
}

void ConvertingViewModel::convertSelected()
{
    // Checked once ahead of the loop, so a large selection brings up one alert and starts nothing.
    if (!outDir_->url()) {
        alertVM_->show(tr("No Output Folder"), tr("Please set an output folder before converting."));
        return;
    }
    // In list order: the slots go to the first rows first, and a stop part
    // way leaves the rows above it converted.
    for (const ConvertingItem& item : selectedInListOrder())
        convertItemVM(item)->start();
}

void ConvertingViewModel::stopSelected()
{
    for (const ConvertingItem& item : selectedInListOrder())
        convertItemVM(item)->stop();
}

QList<ConvertingItem> ConvertingViewModel::selectedInListOrder() const
{
    const QSet<QUuid>& selection = mediaList_->selection();
    // The selection is a set without order, so the order comes from walking the list.
    return mediaList_->filter([&selection](const ConvertingItem& item) { return selection.contains(item.id()); });
}

void ConvertingViewModel::runSelectionBatch()
{
    if (selectionBatchState() == SelectionBatchState::stop)
        stopSelected();
    else
        convertSelected();
}

void ConvertingViewModel::stopAll()
{
    // Read before anything is stopped. If the last run ended during the loops below, runEnded()
    // would already have emitted allRunsEnded(), and testing afterwards would announce it twice.
    const bool nothingRuns = runs_.isEmpty();
    const QList<ConvertingItem> items = mediaList_->items();
    for (const ConvertingItem& item : items) {
        if (item.state() == VelkTaskState::waiting || item.state() == VelkTaskState::processing)
            convertItemVM(item)->stop();
    }
    // The second pass reaches runs that no waiting or converting item stands for, such as one
    // whose item has left the list. A stop may end a run and take it out of runs_, so each pointer
    // is looked up there before it is used.
    const QList<ConversionRun*> runs = runs_;
    for (ConversionRun* run : runs) {
        if (runs_.contains(run) && !run->hasEnded())
            run->requestStop();
    }
    if (nothingRuns)
        emit allRunsEnded();
}

void ConvertingViewModel::runStarted(ConversionRun* run)
{
    // Appending keeps runs_ in order of start, which is what makes offerSlots() serve the oldest
    // first.
    runs_.append(run);
    connect(run, &ConversionRun::ended, this, [this, run] { runEnded(run); });
    emit liveRunCountChanged(liveRunCount());
}

void ConvertingViewModel::runEnded(ConversionRun* run)
{
    // Taken out before the signals, so listeners that ask for liveRunCount() no longer count this
    // run.
    runs_.removeOne(run);
    releaseOutputURL(run->output());
    // The run is still emitting ended() when this is called, so it is deleted later from the event
    // loop.
    run->deleteLater();
    emit liveRunCountChanged(liveRunCount());
    if (runs_.isEmpty())
        emit allRunsEnded();
    offerSlots();
}

void ConvertingViewModel::offerSlots()
{
    // An attempt may change runs_, for instance when a run ends in it, so the loop walks a copy
    // and skips runs no longer listed.
    const QList<ConversionRun*> runs = runs_;
    for (ConversionRun* run : runs) {
        if (runs_.contains(run) && run->isWaiting())
            run->tryForSlot();
    }
}
