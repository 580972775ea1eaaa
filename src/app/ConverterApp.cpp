#include "app/ConverterApp.h"

#include "app/AppContext.h"
#include "app/CutterVMHolder.h"
#include "app/ProjectFileHandover.h"
#include "app/RecentDocuments.h"
#include "converter/ConvertingViewModel.h"
#include "core/Bundle.h"
#include "core/DateFormat.h"
#include "core/Published.h"
#include "core/VelkLogger.h"
#include "cutter/model/CutterExportRuns.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterPreviewPlayer.h"
#include "cutter/model/CutterProjectType.h"
#include "services/documents/VelkRecentFiles.h"

#include <QPointer>

#include <utility>

const QString ConverterApp::projectRecentsKey = QStringLiteral("cutter_project_recents");

ConverterApp::ConverterApp(QObject* parent)
    : ConverterApp(Services{}, parent)
{
}

ConverterApp::ConverterApp(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // The controller of cutter projects, with an empty job as its first
    // project. Its recent list loses the files that are gone before any menu
    // shows it.
    cutterProjectVM_ = new CutterProjectVM(projectRecentsKey, CutterProjectType::fileExtension,
                                           [] { return std::make_unique<CutterJob>(); }, this);
    cutterProjectVM_->recentFiles().validate();
    cutterProjectVM_->refreshRecentCommands();

    cutterExportRuns_ = new CutterExportRuns(this);
    if (!services_.cutter.exportRuns)
        services_.cutter.exportRuns = cutterExportRuns_;

    cutterProject_ = cutterProjectVM_->currentProject();
    CutterViewModel* cutter = makeCutterViewModel(cutterProject_);

    convertingVM_ = services_.makeConverter ? services_.makeConverter(this) : new ConvertingViewModel(this);
    convertingVM_->recentFiles().validate();

    AppContext& context = AppContext::shared();
    context.projectVM = cutterProjectVM_;
    context.convertingVM = convertingVM_;
    context.cutterExports = services_.cutter.exportRuns;
    context.isCutterTab = selectedTab_ == cutterTab;

    cutterVMHolder_ = new CutterVMHolder(cutter, this);

    // The first line makes the logger and its file.
    for (const QString& line : startupLogLines(QDateTime::currentDateTime()))
        VelkLogger::shared().info(line);

    connect(cutterProjectVM_, &VelkProjectVMBase::currentProjectChanged, this, [this] {
        rebuildCutterViewModel(cutterProjectVM_->currentProject());
        followProject();
        AppContext::shared().updateWindowTitle();
    });
    connect(cutterProjectVM_, &VelkProjectVMBase::currentFileURLChanged, this, &ConverterApp::onFileURLChanged);
    // The desktop offers again only what did open: a file that failed, or was
    // never there, stays out of other programs' lists.
    connect(cutterProjectVM_, &VelkProjectVMBase::projectOpened, this, [](const QUrl& url) {
        RecentDocuments::standard().add(url, ProjectFileHandover::mimeType);
    });
    followProject();
}

ConverterApp::~ConverterApp()
{
    disconnect(cutterProjectVM_, nullptr, this, nullptr);
    disconnect(projectStateConnection_);
    // The cutter's model first: its preview and its runs stop while its
    // project is still there.
    delete cutterVMHolder_->vm();
}

QStringList ConverterApp::startupLogLines(const QDateTime& now)
{
    const Bundle& bundle = Bundle::main();
    return {
        QStringLiteral("App started at:") + DateFormat::mediumDateTime(now),
        Bundle::osReleaseName() + QLatin1Char(':') + Bundle::osName(),
        bundle.appName() + QLatin1Char(':') + bundle.formattedVersion(),
    };
}

CutterViewModel* ConverterApp::makeCutterViewModel(const std::shared_ptr<CutterProject>& project)
{
    auto* vm = new CutterViewModel(&project->document(), services_.cutter, this);
    vm->recentFiles()->validate();
    // A file opened in the cutter replaces the project as an open does: the
    // newest of them wins.
    vm->setReplacementRequests(&cutterProjectVM_->replacementRequests());
    // Weakly: a view model never keeps the controller or its project alive.
    vm->setOnRequestNewProject([controller = QPointer<CutterProjectVM>(cutterProjectVM_),
                                weakProject = std::weak_ptr<const VelkProjectBase>(project)](
                                   const std::shared_ptr<CutterItem>& item, const QList<float>& samples,
                                   quint64 editsAtImport, const ReplacementRequests::Request& request) {
        openAsCutterProject(item, samples, {weakProject, editsAtImport}, request, controller.data());
    });
    return vm;
}

void ConverterApp::setSelectedTab(int tab)
{
    selectedTab_ = tab;
    AppContext& context = AppContext::shared();
    context.isCutterTab = tab == cutterTab;
    context.updateWindowTitle();
    emit selectedTabChanged(tab);
}

void ConverterApp::setPresentingLog(bool presenting)
{
    Published::set(this, presentingLog_, presenting, &ConverterApp::presentingLogChanged);
}

void ConverterApp::rebuildCutterViewModel(const std::shared_ptr<CutterProject>& project)
{
    if (!project)
        return;
    CutterViewModel* old = cutterVMHolder_->vm();
    // The same job (the very object, not an equal one): the model and its
    // playing preview stay.
    if (old && old->job() == &project->document())
        return;
    if (old)
        old->previewPlayer()->stop();

    CutterViewModel* vm = makeCutterViewModel(project);
    std::shared_ptr<CutterProject> former = std::exchange(cutterProject_, project);
    cutterVMHolder_->setVM(vm);
    if (old) {
        // Its project goes with it, not before: screens still showing it
        // until they are replaced find its job there.
        connect(old, &QObject::destroyed, [former = std::move(former)] {});
        old->deleteLater();
    }
}

void ConverterApp::makeCutterProject(const std::shared_ptr<CutterItem>& item, const QList<float>& samples,
                                     CutterProjectVM* controller)
{
    auto job = std::make_unique<CutterJob>();
    job->setSamples(samples);
    job->setItem(item);
    if (!controller)
        return;
    controller->setCurrentProject(std::make_shared<CutterProject>(std::move(job)));
    controller->setCurrentFileURL(std::nullopt);
    controller->updateCommandsState();
}

void ConverterApp::openAsCutterProject(const std::shared_ptr<CutterItem>& item, const QList<float>& samples,
                                      const VelkProjectVMBase::EditMark& settled,
                                      const ReplacementRequests::Request& request, CutterProjectVM* controller)
{
    if (!controller)
        return;
    controller->guardUnsavedChangesSince(settled, request, [item, samples, weak = QPointer<CutterProjectVM>(controller)] {
        makeCutterProject(item, samples, weak.data());
    });
}

void ConverterApp::followProject()
{
    disconnect(projectStateConnection_);
    // Edits change the job, not the controller: the commands and the title's
    // modified mark follow the job's own announcements.
    projectStateConnection_ = connect(cutterProjectVM_->currentProject().get(), &VelkProjectBase::stateChanged, this,
                                      [this] {
                                          cutterProjectVM_->updateCommandsState();
                                          AppContext::shared().updateWindowTitle();
                                      });
}

void ConverterApp::onFileURLChanged()
{
    // Every open and every save shows the cutter; a new project (no file)
    // leaves the tab where it is.
    if (cutterProjectVM_->currentFileURL())
        setSelectedTab(cutterTab);
    else
        AppContext::shared().updateWindowTitle();
}
