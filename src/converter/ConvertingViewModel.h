#pragma once

#include "converter/ConverterServices.h"
#include "converter/ConvertingItem.h"
#include "converter/SelectionBatchState.h"
#include "core/VelkList.h"
#include "services/media/VelkMediaFormat.h"
#include "services/pipeline/VelkImportable.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <exception>
#include <memory>
#include <optional>

class ConversionRun;
class ConvertItemVM;
class VelkAlertVM;
class VelkOutputFolder;
class VelkProgressVM;
class VelkRecentFiles;
class VelkResourceProvider;

// The converter's view model: its list of items, the conversion slots, the
// output folder, the default output format, the import and alert sheets, the
// recent files and the conversion controls of the items. It receives imported
// files as a VelkImportable. Main thread only; only the probing of a new file
// and the tool runs happen elsewhere.
//
// Stored settings: "def_output_format_key" (the default format, written by
// the default-format panel), "output_transcoding_media_folder" (read from
// "user_select_url_key" too) and "Velk_Converter_Recent" (at most 200 files).
// The list itself is not stored.
class ConvertingViewModel : public QObject, public VelkImportable<ConvertingItem>
{
    Q_OBJECT

public:
    explicit ConvertingViewModel(QObject* parent = nullptr);
    explicit ConvertingViewModel(ConverterServices services, QObject* parent = nullptr);
    // Stops every run under way: their tools are asked to end at once.
    ~ConvertingViewModel() override;

    static const QString defaultFormatKey;      // "def_output_format_key"
    static const QString outputFolderKey;       // "output_transcoding_media_folder"
    static const QString legacyOutputFolderKey; // "user_select_url_key"
    static const QString recentFilesKey;        // "Velk_Converter_Recent"
    static constexpr int recentFilesMaxCount = 200;

    VelkList<ConvertingItem>& mediaList() { return *mediaList_; }
    const VelkList<ConvertingItem>& mediaList() const { return *mediaList_; }
    VelkResourceProvider& resourceProvider() { return *services_.slotPool; }
    VelkOutputFolder& outDir() { return *outDir_; }
    const VelkOutputFolder& outDir() const { return *outDir_; }
    VelkProgressVM* progressVM() const { return progressVM_; }
    VelkAlertVM* alertVM() const { return alertVM_; }
    VelkRecentFiles& recentFiles() { return *recentFiles_; }

    // Published: every assignment is announced, changed or not.
    const VelkMediaFormat& defOutputFormat() const { return defOutputFormat_; }
    void setDefOutputFormat(const VelkMediaFormat& format);
    bool isPresentedMusicLibrary() const { return isPresentedMusicLibrary_; }
    void setPresentedMusicLibrary(bool presented);
    bool isPresentedRecent() const { return isPresentedRecent_; }
    void setPresentedRecent(bool presented);
    bool isPresentedLog() const { return isPresentedLog_; }
    void setPresentedLog(bool presented);

    // The item's conversion control, made on first request and kept while
    // the item is in the list (controls of items that left it are dropped at
    // the next request). Rows and runs share the control with this cache.
    std::shared_ptr<ConvertItemVM> convertItemVM(const ConvertingItem& item);

    // Whether an item waits for a slot or converts.
    bool hasActiveExports() const;

    // --- Import (VelkImportable) -------------------------------------------
    QFuture<ConvertingItem> createItem(const QUrl& url) override;
    std::optional<ConvertingItem> onSingleBegin(const QUrl& url) override;
    bool mayMakeAhead(const QUrl& url) const override;
    void onSingleEnd(const ConvertingItem& item) override;
    bool isCancelled() const override { return isCancelled_; }
    void setCancelled(bool cancelled) override;
    void cancelImport();
    void onImportStart() override;
    void onImportProgress(float progress) override;
    void onImportComplete(const QList<ConvertingItem>& items, const std::exception_ptr& error) override;
    // Puts the files at the top of the recent list, in order, then imports
    // them. The open panel, the music library and the recent picker come
    // this way; dropped files go straight to the importer.
    void importURLs(const QList<QUrl>& urls);

    // --- Output and formats --------------------------------------------------
    // A free file in the output folder for the item's output name and
    // container ("Name.mp3", "Name 1.mp3", ...): free on disk and not promised
    // to a run under way. Nothing without an output folder.
    std::optional<QUrl> generateOutputURL(const ConvertingItem& item) const;
    void saveFormatToDefault();
    // Give every item, or the selected ones, the format and make them ready
    // again. Items that wait or convert are passed over: their runs would
    // write their own format back.
    void applyFormatToAll(const VelkMediaFormat& format);
    void applyFormatToSelected(const VelkMediaFormat& format);
    // The default-format panel's container pick: the default becomes the
    // container with the first of each setting its tables offer, is stored,
    // and goes to the selected items. Picking the current container does
    // nothing.
    void chooseDefaultContainer(VelkFormatID container);
    // The panel's format sheet: the default becomes the format as the sheet
    // left it and is stored; with `applyToAll` every item gets it too.
    void adoptDefaultFormat(const VelkMediaFormat& format, bool applyToAll);

    // --- The selection's actions --------------------------------------------
    // What the batch button offers for the list's selection.
    SelectionBatchState selectionBatchState() const;
    // Removes the selected items that are ready or complete, by id, and takes
    // their ids out of the selection; the others stay, selected.
    void removeSelectedItems();
    // Starts the selected items that are ready ("No Output Folder" without a
    // folder), or stops those that wait or convert.
    void convertSelected();
    void stopSelected();
    // The batch button: stops when the selection's state is stop, else converts.
    void runSelectionBatch();

    // --- Runs -----------------------------------------------------------------
    // Conversions started and not yet ended, stopped ones included: a stopped
    // run lives until its tool has ended.
    int liveRunCount() const { return int(runs_.size()); }
    // Stops every item that waits or converts, through its own control, and
    // every other run still alive. allRunsEnded() follows once their tools
    // have ended (at once when nothing runs).
    void stopAll();

signals:
    void defOutputFormatChanged(const VelkMediaFormat& format);
    void isPresentedMusicLibraryChanged(bool presented);
    void isPresentedRecentChanged(bool presented);
    void isPresentedLogChanged(bool presented);
    void isCancelledChanged(bool cancelled);
    void liveRunCountChanged(int count);
    // The live runs fell to zero.
    void allRunsEnded();

private:
    friend class ConvertItemVM;
    friend class ConversionRun;

    const ConverterServices& services() const { return services_; }
    // A free output file for the item in the folder, kept from every other
    // run until releaseOutputURL().
    QUrl reserveOutputURL(const QUrl& folder, const ConvertingItem& item);
    void releaseOutputURL(const QUrl& url);
    QUrl freeOutputURL(const QUrl& folder, const ConvertingItem& item) const;
    void runStarted(ConversionRun* run);
    void runEnded(ConversionRun* run);
    // Offers free slots to the waiting runs, oldest first.
    void offerSlots();
    void applyFormat(const VelkMediaFormat& format, const std::function<bool(const ConvertingItem&)>& which);
    // The selected items in the list's order.
    QList<ConvertingItem> selectedInListOrder() const;

    ConverterServices services_;
    VelkList<ConvertingItem>* mediaList_;
    VelkOutputFolder* outDir_;
    VelkMediaFormat defOutputFormat_;
    VelkProgressVM* progressVM_;
    VelkAlertVM* alertVM_;
    VelkRecentFiles* recentFiles_;
    bool isPresentedMusicLibrary_ = false;
    bool isPresentedRecent_ = false;
    bool isPresentedLog_ = false;
    // Since the list last lost items, the cache may hold controls of items
    // that left it: they are dropped at the next request.
    void noteListChange();

    QHash<QUuid, std::shared_ptr<ConvertItemVM>> convertItemVMs_;
    bool cacheMayHoldGoneItems_ = false;
    bool isCancelled_ = false;
    QList<ConversionRun*> runs_;
    QSet<QString> reservedOutputs_;
};
