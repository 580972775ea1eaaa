#include "cutter/model/CutterViewModel.h"

#include "core/FutureWatch.h"
#include "core/NumberFormat.h"
#include "core/VelkError.h"
#include "core/VelkLogger.h"
#include "core/VelkPersistence.h"
#include "cutter/model/CutterExportRun.h"
#include "cutter/model/CutterExportRuns.h"
#include "core/Published.h"
#include "cutter/model/RunFailure.h"
#include "cutter/model/SegmentLabels.h"
#include "platform/audio/FFmpegAudioEngine.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/documents/VelkRecentFiles.h"
#include "services/pipeline/VelkImporter.h"
#include "services/pipeline/VelkResourceLimiter.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SilenceDetection.h"
#include "services/tools/ToolOutputText.h"
#include "services/tools/WaveformSamples.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkWorkspace.h"

#include <QCoreApplication>

#include <algorithm>

const QString CutterViewModel::outputFolderKey = QStringLiteral("cutter_output_folder");
const QString CutterViewModel::recentFilesKey = QStringLiteral("Velk_Cutter_Recent");

namespace {

const QString cannotExport = QStringLiteral("Cannot Export");

// What the import reads of a file: its probe, then its waveform.
struct ReadFile
{
    VelkMediaInfo info;
    QList<float> samples;
};

std::unique_ptr<AudioEngine> systemAudioEngine()
{
    return std::make_unique<FFmpegAudioEngine>();
}

// The progress sheets' Cancel only hides the sheet; the work goes on.
void keepGoing() {}

} // namespace

CutterViewModel::CutterViewModel(CutterJob* job, QObject* parent)
    : CutterViewModel(job, Services{}, parent)
{
}

CutterViewModel::CutterViewModel(CutterJob* job, Services services, QObject* parent)
    : QObject(parent)
    , job_(job)
    , toolRunner_(services.toolRunner ? services.toolRunner : &FFMpegService::processRunner())
    , exportRuns_(services.exportRuns ? services.exportRuns : &CutterExportRuns::standalone())
    , silenceConfig_(VelkPersistence::load<SilenceConfig>(SilenceConfig::storageKey).value_or(SilenceConfig{}))
    , outDir_(new VelkOutputFolder(outputFolderKey, std::nullopt, this))
    , recentFiles_(new VelkRecentFiles(maxRecentFiles, recentFilesKey, this))
    , resourceProvider_(std::make_unique<VelkResourceLimiter>(2))
    , previewPlayer_(new CutterPreviewPlayer(
          services.audioEngine ? services.audioEngine() : systemAudioEngine(), this))
    , progressVM_(new VelkProgressVM(this))
    , alertVM_(new VelkAlertVM(this))
{
    Q_ASSERT(job);
    connect(previewPlayer_, &CutterPreviewPlayer::changed, this, &CutterViewModel::changed);
    // The folder announces only to those who watch it; the model's observers
    // hear of a new folder too.
    connect(outDir_, &VelkOutputFolder::urlChanged, this, &CutterViewModel::changed);
    if (job_) {
        connect(job_, &CutterJob::changed, this, &CutterViewModel::changed);
        // However the job gets a new item, the model follows it.
        connect(job_, &CutterJob::itemChanged, this, &CutterViewModel::bindItem);
        connect(job_, &QObject::destroyed, this, &CutterViewModel::unbindItem);
    }
    bindItem();
}

CutterViewModel::~CutterViewModel() = default;

std::shared_ptr<CutterItem> CutterViewModel::item() const
{
    return job_ ? job_->item() : nullptr;
}

void CutterViewModel::setItem(const std::shared_ptr<CutterItem>& item)
{
    if (!job_)
        return;
    job_->setItem(item);
    job_->setModified(true);
}

QList<float> CutterViewModel::samplesForDisplay() const
{
    return job_ ? job_->samples() : QList<float>();
}

void CutterViewModel::setSilenceConfig(const SilenceConfig& config)
{
    Published::setAndAnnounceChange(this, silenceConfig_, config, &CutterViewModel::silenceConfigChanged);
}

VelkBinding<SilenceConfig> CutterViewModel::silenceConfigBinding()
{
    return VelkBinding<SilenceConfig>::of(this, &CutterViewModel::silenceConfig, &CutterViewModel::setSilenceConfig,
                                          &CutterViewModel::silenceConfigChanged);
}

void CutterViewModel::setPresentedMusicLibrary(bool presented)
{
    Published::setAndAnnounceChange(this, isPresentedMusicLibrary_, presented, &CutterViewModel::isPresentedMusicLibraryChanged);
}

VelkBinding<bool> CutterViewModel::isPresentedMusicLibraryBinding()
{
    return VelkBinding<bool>::of(this, &CutterViewModel::isPresentedMusicLibrary,
                                 &CutterViewModel::setPresentedMusicLibrary,
                                 &CutterViewModel::isPresentedMusicLibraryChanged);
}

void CutterViewModel::setPresentedExportSuccess(bool presented)
{
    Published::setAndAnnounceChange(this, isPresentedExportSuccess_, presented, &CutterViewModel::isPresentedExportSuccessChanged);
}

VelkBinding<bool> CutterViewModel::isPresentedExportSuccessBinding()
{
    return VelkBinding<bool>::of(this, &CutterViewModel::isPresentedExportSuccess,
                                 &CutterViewModel::setPresentedExportSuccess,
                                 &CutterViewModel::isPresentedExportSuccessChanged);
}

void CutterViewModel::setPresentedExportFailure(bool presented)
{
    Published::setAndAnnounceChange(this, isPresentedExportFailure_, presented, &CutterViewModel::isPresentedExportFailureChanged);
}

VelkBinding<bool> CutterViewModel::isPresentedExportFailureBinding()
{
    return VelkBinding<bool>::of(this, &CutterViewModel::isPresentedExportFailure,
                                 &CutterViewModel::setPresentedExportFailure,
                                 &CutterViewModel::isPresentedExportFailureChanged);
}

void CutterViewModel::setExportFailureError(const QString& text)
{
    Published::setAndAnnounceChange(this, exportFailureError_, text, &CutterViewModel::exportFailureErrorChanged);
}

void CutterViewModel::setExportedFiles(const QList<QUrl>& files)
{
    Published::setAndAnnounceChange(this, exportedFiles_, files, &CutterViewModel::exportedFilesChanged);
}

void CutterViewModel::setOnRequestNewProject(NewProjectRequest request)
{
    onRequestNewProject_ = std::move(request);
}

void CutterViewModel::setCancelled(bool cancelled)
{
    Published::setAndAnnounceChange(this, isCancelled_, cancelled, &CutterViewModel::isCancelledChanged);
}

// --- Following the job's item ------------------------------------------------

void CutterViewModel::bindItem()
{
    unbindItem();
    const std::shared_ptr<CutterItem> item = this->item();
    if (!item)
        return;
    CutterItem* const bound = item.get();
    itemConnections_ << connect(bound, &CutterItem::changed, this, [this] {
        markModified();
        emit changed();
    });
    itemConnections_ << connect(bound, &CutterItem::segmentsChanged, this, [this] { markModified(); });
    // Every segment of the list, through the item: one connection however
    // many segments it holds, and none to remake when the list changes.
    itemConnections_ << connect(bound, &CutterItem::segmentChanged, this, [this] {
        markModified();
        emit changed();
    });
    // Only a different selection stops the preview; the selection the item
    // has now is where it starts from.
    lastSelection_ = item->selectedSegmentID();
    itemConnections_ << connect(bound, &CutterItem::selectedSegmentIDChanged, this,
                                [this](const std::optional<QUuid>& selection) {
                                    if (selection == lastSelection_)
                                        return;
                                    lastSelection_ = selection;
                                    if (previewPlayer_->isPlaying())
                                        previewPlayer_->stop();
                                });
}

void CutterViewModel::unbindItem()
{
    for (const QMetaObject::Connection& connection : std::as_const(itemConnections_))
        disconnect(connection);
    itemConnections_.clear();
}

void CutterViewModel::markModified()
{
    if (job_)
        job_->setModified(true);
}

// --- Opening files ------------------------------------------------------------

void CutterViewModel::setReplacementRequests(ReplacementRequests* requests)
{
    disconnect(requestsConnection_);
    requests_ = requests;
    if (requests)
        requestsConnection_ = connect(requests, &ReplacementRequests::supersededEarlier, this,
                                      &CutterViewModel::giveUpSupersededImport);
}

void CutterViewModel::importURLs(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    for (const QUrl& url : urls)
        recentFiles_->add(url);
    // Whoever opens a file has settled the unsaved changes up to now.
    editsAtImport_ = job_ ? job_->editCount() : 0;
    // Made first: it gives up whatever was asked for before, an earlier
    // import of this model included.
    importRequest_ = requests_ ? requests_->make() : ReplacementRequests::Request();
    importRun_ = VelkImporter::importURLs(QList<QUrl>{urls.first()}, this);
}

bool CutterViewModel::importStillWanted() const
{
    return !requests_ || importRequest_.isNewest();
}

void CutterViewModel::giveUpSupersededImport()
{
    if (!importRun_ || importStillWanted())
        return;
    // Stopped where it is: its probe and waveform runs end, and no hook comes
    // back, so the sheet it showed goes here.
    delete importRun_.data();
    progressVM_->dismiss();
}

QFuture<CutterViewModel::Item> CutterViewModel::createItem(const QUrl& url)
{
    // The probe and the waveform stop once the item is no longer wanted (an
    // import lets go of it) or the model is gone.
    return VelkImporter::makeItem(
        this,
        [url, runner = toolRunner_](const ToolTick& stop) {
            return FFMpegService::mediaInfo(url, *runner, stop)
                .then([url, runner, stop](const VelkMediaInfo& info) {
                    return FFMpegService::extractSamples(url, CutterJob::samplesPerSecond, stop, *runner,
                                                         info.format.duration)
                        .then([info](const QList<float>& samples) { return ReadFile{info, samples}; });
                })
                .unwrap();
        },
        [this, url](const ReadFile& file) {
            const std::shared_ptr<CutterItem> item = CutterItem::create(url, file.info);
            item->addingSegment();
            const CutterSegmentList& segments = item->segments();
            item->setSelectedSegmentID(segments.isEmpty() ? std::nullopt
                                                          : std::optional<QUuid>(segments.first()->id()));
            // Into this job even when the item goes to a new project:
            // onSingleEnd() hands the samples on from here.
            if (job_)
                job_->setSamples(file.samples);
            return item;
        });
}

std::optional<CutterViewModel::Item> CutterViewModel::onSingleBegin(const QUrl& url)
{
    const std::shared_ptr<CutterItem> open = item();
    if (open && open->bookmark()->url() == url)
        return open;
    return std::nullopt;
}

void CutterViewModel::onSingleEnd(const Item& imported)
{
    if (!job_ || !importStillWanted())
        return;
    if (job_->item() && onRequestNewProject_) {
        // Asked from the event loop rather than from inside the importer's
        // step, which goes on calling this model afterwards: the shell
        // replaces the model in its answer.
        // Delivered through the application, so that the model is not the
        // receiver of the event in which it may be destroyed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model = QPointer<CutterViewModel>(this), imported, samples = job_->samples(),
             request = importRequest_] {
                if (!model || (model->requests_ && !request.isNewest()))
                    return;
                const NewProjectRequest ask = model->onRequestNewProject_;
                if (ask)
                    ask(imported, samples, model->editsAtImport_, request);
            },
            Qt::QueuedConnection);
        return;
    }
    job_->setItem(imported);
    job_->setModified(true);
}

void CutterViewModel::onImportStart()
{
    setCancelled(false);
    progressVM_->show(keepGoing);
}

void CutterViewModel::onImportProgress(float progress)
{
    progressVM_->update(progress);
}

void CutterViewModel::onImportComplete(const QList<Item>& items, const std::exception_ptr& error)
{
    Q_UNUSED(items);
    progressVM_->dismiss();
    if (!error)
        return;
    const QString description = CutterModel::failureOf([&] { std::rethrow_exception(error); }).value_or(QString());
    VelkLogger::shared().error(QStringLiteral("[Cutter] Import failed: ") + description);
    alertVM_->show(QStringLiteral("Import Failed"), ToolOutputText::shownFailure(description));
}

// --- Silence detection ----------------------------------------------------------

void CutterViewModel::detectSilence()
{
    const std::shared_ptr<CutterItem> item = this->item();
    if (!item)
        return;
    const QUrl url = item->fileURL();
    const double duration = item->totalDuration();
    const SilenceConfig config = silenceConfig_;
    progressVM_->show(keepGoing);
    const ToolTick tick = tickOwnedBy(this, [this, duration](double elapsed) {
        if (duration > 0)
            progressVM_->update(float(std::min(1.0, elapsed / duration)));
        return false;
    });

    using Stretches = QList<FFMpegService::SoundStretch>;
    const QFuture<Stretches> detection
        = FFMpegService::detectSilence(url, config.threshold, config.minSilenceDuration, tick, *toolRunner_);
    // Followed by this model: once it is gone, nothing comes back.
    whenFinished(detection, this, [this, url](const QFuture<Stretches>& done) {
        const std::optional<QString> failure = CutterModel::futureFailure(done);
        progressVM_->dismiss();
        const QString fileName = lastPathComponent(url);
        if (failure) {
            VelkLogger::shared().error(QStringLiteral("[Cutter] Silence detection failed: ") + fileName
                                       + QStringLiteral(" \u2014 ") + *failure);
            alertVM_->show(QStringLiteral("Silence Detection Failed"), ToolOutputText::shownFailure(*failure));
            return;
        }
        const std::shared_ptr<CutterItem> current = this->item();
        if (!current)
            return;
        const Stretches stretches = done.result();
        const qsizetype existing = current->segments().size();
        CutterSegmentList added;
        for (const FFMpegService::SoundStretch& stretch : stretches) {
            added.append(CutterSegment::create(SegmentLabels::defaultLabel(existing + added.size() + 1),
                                               stretch.start, stretch.end));
        }
        current->setSegments(current->segments() + added);
        VelkLogger::shared().info(QStringLiteral("[Cutter] Silence detection found ")
                                  + NumberFormat::integer(added.size()) + QStringLiteral(" segment(s) in ") + fileName);
    });
}

// --- Export ---------------------------------------------------------------------

void CutterViewModel::exportSegments()
{
    const std::shared_ptr<CutterItem> item = this->item();
    if (!item) {
        alertVM_->show(cannotExport, QStringLiteral("No file opened."));
        return;
    }
    if (!item->hasSegments()) {
        alertVM_->show(cannotExport, QStringLiteral("No segments to export. Create at least one segment first."));
        return;
    }
    // isValid() makes a folder that has gone again.
    if (!outDir_->url() || !outDir_->isValid()) {
        alertVM_->show(cannotExport, QStringLiteral("Output directory not set. Please select an output folder first."));
        return;
    }
    startExport(item, *outDir_->url());
}

void CutterViewModel::startExport(const std::shared_ptr<CutterItem>& item, const QUrl& folder)
{
    progressVM_->show(keepGoing);
    VelkLogger::shared().info(QStringLiteral("[Cutter] Export started: ") + item->displayTitle()
                              + QStringLiteral(", mode=") + item->exportMode().rawValue()
                              + QStringLiteral(", segments=") + NumberFormat::integer(item->segments().size())
                              + QStringLiteral(", format=") + item->outputFormat().formatID.rawValue()
                              + QStringLiteral(" \u2192 ") + lastPathComponent(folder));

    // Kept by the list of export runs, not by this model: an export once
    // started writes every file and logs its end even when the project is
    // replaced meanwhile. It stops when the user stops it on quitting, and,
    // like every run, when the program quits.
    auto* run = new CutterExportRun(item, folder, *toolRunner_);
    exportRuns_->adopt(run);
    const QString title = item->displayTitle();
    connect(run, &CutterExportRun::finished, run, [title] {
        VelkLogger::shared().info(QStringLiteral("[Cutter] Export finished: ") + title);
    });
    connect(run, &CutterExportRun::failed, run, [title](const QString& description) {
        VelkLogger::shared().error(QStringLiteral("[Cutter] Export failed: ") + title + QStringLiteral(" \u2014 ")
                                   + description);
    });
    connect(run, &CutterExportRun::stopped, run,
            [title] { VelkLogger::shared().info(QStringLiteral("[Cutter] Export stopped: ") + title); });
    // The sheets only while this model is there to show them.
    connect(run, &CutterExportRun::fileWritten, this, [this](qsizetype done, qsizetype count) {
        // Nothing shows it, but like every change of the item it marks the
        // job modified.
        if (const std::shared_ptr<CutterItem> current = this->item())
            current->setProgress(float(done) / float(count));
    });
    connect(run, &CutterExportRun::finished, this, [this](const QList<QUrl>& files) {
        progressVM_->dismiss();
        setExportedFiles(files);
        setPresentedExportSuccess(true);
    });
    connect(run, &CutterExportRun::failed, this, [this](const QString& description) {
        progressVM_->dismiss();
        setExportFailureError(ToolOutputText::shownFailure(description));
        setPresentedExportFailure(true);
    });
    connect(run, &CutterExportRun::stopped, progressVM_, &VelkProgressVM::dismiss);
    run->start();
}

void CutterViewModel::showExportedFileInFileManager()
{
    if (!exportedFiles_.isEmpty())
        VelkWorkspace::standard().reveal({exportedFiles_.first()});
}
