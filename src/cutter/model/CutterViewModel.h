#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterJob.h"
#include "cutter/model/CutterPreviewPlayer.h"
#include "cutter/model/SilenceConfig.h"
#include "platform/audio/AudioEngine.h"
#include "services/pipeline/VelkImportable.h"
#include "services/tools/ToolRunner.h"
#include "uikit/ReplacementRequests.h"
#include "uikit/VelkBinding.h"

#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class CutterExportRuns;
class VelkAlertVM;
class VelkOutputFolder;
class VelkProgressVM;
class VelkRecentFiles;
class VelkResourceProvider;

// The cutter's view model: one per cutter project, made by the shell for the
// project's job and replaced whenever the current project changes.
//
// It holds what the cutter's screens show besides the job itself (silence
// settings, output folder, recent files, the preview player, the result and
// progress sheets), relays every change of its job, the job's item, the
// item's segments and the player as its own changed(), and marks the job
// modified on every change of the item or of one of its segments (not on
// its own making, nor on binding an item). It receives opened files through
// VelkImporter, and runs silence detection and exports.
//
// Imports and detection are tied to it: once it is destroyed, their tool runs
// stop within one tick and nothing comes back to it. An export is the user's
// order to write files and outlives it, in the list of export runs: it writes
// every file and logs its end, and only its sheets go with the model. Main
// thread only.
class CutterViewModel final : public QObject, public VelkImportable<std::shared_ptr<CutterItem>>
{
    Q_OBJECT
    Q_PROPERTY(bool isPresentedMusicLibrary READ isPresentedMusicLibrary WRITE setPresentedMusicLibrary NOTIFY
                   isPresentedMusicLibraryChanged)
    Q_PROPERTY(bool isPresentedExportSuccess READ isPresentedExportSuccess WRITE setPresentedExportSuccess NOTIFY
                   isPresentedExportSuccessChanged)
    Q_PROPERTY(bool isPresentedExportFailure READ isPresentedExportFailure WRITE setPresentedExportFailure NOTIFY
                   isPresentedExportFailureChanged)
    Q_PROPERTY(QString exportFailureError READ exportFailureError WRITE setExportFailureError NOTIFY
                   exportFailureErrorChanged)

public:
    // Asked to open an imported file as a new project (the item and the
    // file's waveform) when this job already holds an item. The question
    // about unsaved changes comes before the import; `editsAtImport` is the
    // job's edit count when the import began (CutterJob::editCount()), so
    // that the shell asks again before replacing a project edited since;
    // `request` is the import's request to replace the project, which a
    // later one gives up.
    using NewProjectRequest
        = std::function<void(const std::shared_ptr<CutterItem>& item, const QList<float>& samples,
                             quint64 editsAtImport, const ReplacementRequests::Request& request)>;

    // What the model works with; tests put fakes in.
    struct Services
    {
        // Runs ffmpeg and ffprobe; the process runner when null. Must outlive
        // the model's runs.
        ToolRunner* toolRunner = nullptr;
        // Makes the preview's engine; the system's default output when empty.
        std::function<std::unique_ptr<AudioEngine>()> audioEngine;
        // Where the model's exports run; CutterExportRuns::standalone() when
        // null. Must outlive the model.
        CutterExportRuns* exportRuns = nullptr;
    };

    static const QString outputFolderKey; // "cutter_output_folder"
    static const QString recentFilesKey;  // "Velk_Cutter_Recent"
    static constexpr int maxRecentFiles = 200;

    // The job must outlive the model or be destroyed with it; should it go
    // first, the model does nothing more with it.
    explicit CutterViewModel(CutterJob* job, QObject* parent = nullptr);
    CutterViewModel(CutterJob* job, Services services, QObject* parent = nullptr);
    ~CutterViewModel() override;

    // The project's job; null once it is gone.
    CutterJob* job() const { return job_; }

    // The job's item. Setting it puts it into the job and marks the job
    // modified.
    std::shared_ptr<CutterItem> item() const;
    void setItem(const std::shared_ptr<CutterItem>& item);
    // The job's waveform.
    QList<float> samplesForDisplay() const;

    // Read from the settings when the model is made (the defaults when none
    // are stored or they do not read). Not stored here: the silence settings
    // sheet stores them under SilenceConfig::storageKey.
    const SilenceConfig& silenceConfig() const { return silenceConfig_; }
    void setSilenceConfig(const SilenceConfig& config);
    VelkBinding<SilenceConfig> silenceConfigBinding();

    // Where exports go. Setting its URL stores it.
    VelkOutputFolder* outDir() const { return outDir_; }
    // Files opened in the cutter, newest first.
    VelkRecentFiles* recentFiles() const { return recentFiles_; }
    // A pool of two slots that nothing takes: cutter runs are not limited.
    VelkResourceProvider& resourceProvider() const { return *resourceProvider_; }
    // The preview of this project, for the model's whole life.
    CutterPreviewPlayer* previewPlayer() const { return previewPlayer_; }

    bool isPresentedMusicLibrary() const { return isPresentedMusicLibrary_; }
    void setPresentedMusicLibrary(bool presented);
    VelkBinding<bool> isPresentedMusicLibraryBinding();
    bool isPresentedExportSuccess() const { return isPresentedExportSuccess_; }
    void setPresentedExportSuccess(bool presented);
    VelkBinding<bool> isPresentedExportSuccessBinding();
    bool isPresentedExportFailure() const { return isPresentedExportFailure_; }
    void setPresentedExportFailure(bool presented);
    VelkBinding<bool> isPresentedExportFailureBinding();
    // The text of the last export failure.
    const QString& exportFailureError() const { return exportFailureError_; }
    void setExportFailureError(const QString& text);
    // The files of the last successful export, in segment order.
    const QList<QUrl>& exportedFiles() const { return exportedFiles_; }
    void setExportedFiles(const QList<QUrl>& files);

    // The sheets of imports, detection and exports.
    VelkProgressVM* progressVM() const { return progressVM_; }
    VelkAlertVM* alertVM() const { return alertVM_; }

    // Set by the shell. Called on a later turn of the event loop than the
    // import step that asks for it, so the shell may replace (and destroy)
    // this model from inside it.
    const NewProjectRequest& onRequestNewProject() const { return onRequestNewProject_; }
    void setOnRequestNewProject(NewProjectRequest request);

    // The requests that replace the project (the project controller's), set
    // by the shell; held weakly. Opening a file is one of them: an import
    // makes its request when it begins and is given up, its progress sheet
    // closed and its result dropped, once a later one is made. Without them
    // every import goes on to its end.
    void setReplacementRequests(ReplacementRequests* requests);

    // Opens files: every one goes to the recent list (the last on top), and
    // only the first is imported.
    void importURLs(const QList<QUrl>& urls);
    void cancelImport() { setCancelled(true); }

    // VelkImportable.
    QFuture<Item> createItem(const QUrl& url) override;
    std::optional<Item> onSingleBegin(const QUrl& url) override;
    void onSingleEnd(const Item& item) override;
    bool isCancelled() const override { return isCancelled_; }
    void setCancelled(bool cancelled) override;
    void onImportStart() override;
    void onImportProgress(float progress) override;
    void onImportComplete(const QList<Item>& items, const std::exception_ptr& error) override;

    // Detects the silences of the open file and appends one segment per
    // stretch of sound, in one change of the segment list. Returns at once.
    void detectSilence();
    // Checks that there is a file, a segment and an output folder (else the
    // "Cannot Export" alert), then exports as the item's mode says. Returns
    // at once; the result sheets report.
    void exportSegments();
    // Shows the first exported file in the file manager.
    void showExportedFileInFileManager();

signals:
    // After every change of the job, its item, the item's segments, the
    // preview player (30 times a second while it plays), the output folder
    // and this model's own published properties.
    void changed();
    void silenceConfigChanged(const SilenceConfig& config);
    void isPresentedMusicLibraryChanged(bool presented);
    void isPresentedExportSuccessChanged(bool presented);
    void isPresentedExportFailureChanged(bool presented);
    void exportFailureErrorChanged(const QString& text);
    void exportedFilesChanged(const QList<QUrl>& files);
    void isCancelledChanged(bool cancelled);

private:
    void bindItem();
    void unbindItem();
    void markModified();
    void startExport(const std::shared_ptr<CutterItem>& item, const QUrl& folder);
    // Whether no later request to replace the project has been made since
    // the import under way began.
    bool importStillWanted() const;
    void giveUpSupersededImport();

    QPointer<CutterJob> job_;
    ToolRunner* toolRunner_;
    CutterExportRuns* exportRuns_;
    SilenceConfig silenceConfig_;
    VelkOutputFolder* outDir_;
    VelkRecentFiles* recentFiles_;
    std::unique_ptr<VelkResourceProvider> resourceProvider_;
    CutterPreviewPlayer* previewPlayer_;
    bool isPresentedMusicLibrary_ = false;
    bool isPresentedExportSuccess_ = false;
    bool isPresentedExportFailure_ = false;
    QString exportFailureError_;
    QList<QUrl> exportedFiles_;
    VelkProgressVM* progressVM_;
    VelkAlertVM* alertVM_;
    NewProjectRequest onRequestNewProject_;
    bool isCancelled_ = false;
    // The job's edit count when the last import began.
    quint64 editsAtImport_ = 0;
    QPointer<ReplacementRequests> requests_;
    QMetaObject::Connection requestsConnection_;
    // The last import's request, and the import while it runs.
    ReplacementRequests::Request importRequest_;
    QPointer<QObject> importRun_;

    // The subscriptions to the bound item, its segments' changes included.
    QList<QMetaObject::Connection> itemConnections_;
    // The selection last seen, so that only a different one stops the preview.
    std::optional<QUuid> lastSelection_;
};
