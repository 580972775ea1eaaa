#include "uikit/VelkProjectVMBase.h"

#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "core/PlatformError.h"
#include "core/Published.h"
#include "core/VelkError.h"
#include "core/VelkLogger.h"
#include "services/documents/VelkProjectBase.h"
#include "services/documents/VelkRecentFiles.h"
#include "uikit/FilePanelService.h"
#include "uikit/ProjectReading.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkCommandVM.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkProjectFile.h"
#include "uikit/VelkPromptVM.h"

#include <QCoreApplication>
#include <QFuture>
#include <QKeySequence>
#include <QWidget>


namespace {

// The most recent projects the controller keeps.
constexpr int maxRecentProjects = 9;

} // namespace

// One open on its way: the project read from the file, loading what the file
// does not hold. Owned by the controller; a controller that goes away, or a
// newer open, takes it along, and with it its project, whose document stops
// its load.
struct VelkProjectVMBase::PendingOpen
{
    std::shared_ptr<VelkProjectBase> project;
    QUrl url;
    // The request it carries out; a later one gives it up.
    ReplacementRequests::Request request;
    // What the user had settled when the open began.
    EditMark settled;
    // The file's reading and building; cancelled by "Cancel" and by a newer
    // open, so that its late result is dropped where it is made.
    QFuture<std::shared_ptr<VelkProjectBase>> reading;
    // Set by the progress sheet's "Cancel"; read by the document's progress
    // callback and by the end of the open.
    bool cancelled = false;
};

VelkProjectVMBase::VelkProjectVMBase(const QString& recentFilesKey, QObject* parent)
    : QObject(parent)
    , recentFiles_(new VelkRecentFiles(maxRecentProjects, recentFilesKey, this))
    , savePromptVM_(new VelkPromptVM(this))
    , alertVM_(new VelkAlertVM(this))
    , progressVM_(new VelkProgressVM(this))
    , questions_(new QuestionQueue(this))
    , requests_(new ReplacementRequests(this))
{
    connect(requests_, &ReplacementRequests::supersededEarlier, this, &VelkProjectVMBase::giveUpEarlierRequests);
}

VelkProjectVMBase::~VelkProjectVMBase() = default;

void VelkProjectVMBase::start(std::shared_ptr<VelkProjectBase> first)
{
    Q_ASSERT(first);
    project_ = std::move(first);
    updateCommandsState();
    // Queued, so the commands are rebuilt once per change after the change is
    // complete, never inside the action of a command they replace.
    connect(&recentFiles_->list(), &VelkListBase::itemsChanged, this, &VelkProjectVMBase::onRecentListChanged,
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &VelkProjectVMBase::onRecentListChanged, Qt::QueuedConnection);
}

// --- State ----------------------------------------------------------------------

VelkProjectBase& VelkProjectVMBase::projectBase() const
{
    return *project_;
}

std::shared_ptr<VelkProjectBase> VelkProjectVMBase::projectPointer() const
{
    return project_;
}

void VelkProjectVMBase::assignProject(std::shared_ptr<VelkProjectBase> project)
{
    // Everything here reads the project without asking whether there is
    // one: a null one stops at the door, in every build.
    if (!project) {
        VelkLogger::shared().error(QStringLiteral("A project that does not exist was refused as the open project."));
        return;
    }
    supersedeOpen();
    Published::set(this, project_, std::move(project), &VelkProjectVMBase::currentProjectChanged);
}

const std::optional<QUrl>& VelkProjectVMBase::currentFileURL() const
{
    return currentFileURL_;
}

void VelkProjectVMBase::setCurrentFileURL(const std::optional<QUrl>& url)
{
    Published::set(this, currentFileURL_, url, &VelkProjectVMBase::currentFileURLChanged);
}

VelkRecentFiles& VelkProjectVMBase::recentFiles() const
{
    return *recentFiles_;
}

const QString& VelkProjectVMBase::fileType() const
{
    return fileType_;
}

void VelkProjectVMBase::setFileType(const QString& fileType)
{
    fileType_ = fileType;
}

VelkPromptVM* VelkProjectVMBase::savePromptVM() const
{
    return savePromptVM_;
}

VelkAlertVM* VelkProjectVMBase::alertVM() const
{
    return alertVM_;
}

VelkProgressVM* VelkProjectVMBase::progressVM() const
{
    return progressVM_;
}

QWidget* VelkProjectVMBase::window() const
{
    return window_;
}

void VelkProjectVMBase::setWindow(QWidget* window)
{
    window_ = window;
}

// --- Derived values ---------------------------------------------------------------

QString VelkProjectVMBase::displayName(const QUrl& url)
{
    const QString name = lastPathComponent(url);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString VelkProjectVMBase::windowTitle() const
{
    return currentFileURL_ ? displayName(*currentFileURL_) : tr("Untitled");
}

namespace {

QString proposedName(const std::optional<QUrl>& file)
{
    return file ? VelkProjectVMBase::displayName(*file) + QStringLiteral(" copy")
                : QCoreApplication::translate("VelkProjectVMBase", "Untitled");
}

std::optional<QUrl> proposedFolder(const VelkProjectBase& project, const std::optional<QUrl>& file)
{
    if (file)
        return file->adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
    return project.proposedFolder();
}

} // namespace

QString VelkProjectVMBase::defaultFilename() const
{
    return proposedName(currentFileURL_);
}

std::optional<QUrl> VelkProjectVMBase::defaultFolder() const
{
    return proposedFolder(*project_, currentFileURL_);
}

bool VelkProjectVMBase::isModified() const
{
    return project_->isModified();
}

bool VelkProjectVMBase::canClose() const
{
    return project_->allowClose();
}

// --- Commands -----------------------------------------------------------------------

VelkCommandVM* VelkProjectVMBase::makeCommand(const QString& id, const QString& name, const QKeySequence& shortcut,
                                              std::function<void(VelkProjectVMBase&)> action)
{
    const QPointer<VelkProjectVMBase> weak(this);
    return new VelkCommandVM(id, name, shortcut,
                             [weak, action = std::move(action)] {
                                 if (weak)
                                     action(*weak);
                             },
                             this);
}

VelkCommandVM* VelkProjectVMBase::newCommand()
{
    if (!newCommand_) {
        newCommand_ = makeCommand(QStringLiteral("newProject"), tr("New Project"), QKeySequence(Qt::CTRL | Qt::Key_N),
                                  [](VelkProjectVMBase& vm) { vm.newProject(); });
    }
    return newCommand_;
}

VelkCommandVM* VelkProjectVMBase::openCommand()
{
    if (!openCommand_) {
        openCommand_ = makeCommand(QStringLiteral("openProject"), tr("Open Project..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                                   [](VelkProjectVMBase& vm) { vm.openProject(); });
    }
    return openCommand_;
}

VelkCommandVM* VelkProjectVMBase::saveCommand()
{
    if (!saveCommand_) {
        saveCommand_ = makeCommand(QStringLiteral("saveProject"), tr("Save Project"), QKeySequence(Qt::CTRL | Qt::Key_S),
                                   [](VelkProjectVMBase& vm) { vm.save(); });
    }
    return saveCommand_;
}

VelkCommandVM* VelkProjectVMBase::saveAsCommand()
{
    if (!saveAsCommand_) {
        saveAsCommand_ = makeCommand(QStringLiteral("saveAsProject"), tr("Save Project As..."),
                                     QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
                                     [](VelkProjectVMBase& vm) { vm.saveAs(); });
    }
    return saveAsCommand_;
}

VelkCommandVM* VelkProjectVMBase::clearRecentCommand()
{
    if (!clearRecentCommand_) {
        clearRecentCommand_ = makeCommand(QStringLiteral("clearRecent"), tr("Clear"), QKeySequence(), [](VelkProjectVMBase& vm) {
            vm.recentFiles().clear();
            vm.refreshRecentCommands();
        });
    }
    return clearRecentCommand_;
}

const QList<VelkCommandVM*>& VelkProjectVMBase::recentCommands() const
{
    return recentCommands_;
}

void VelkProjectVMBase::updateCommandsState()
{
    const bool closable = canClose();
    const bool empty = project_->isEmpty();
    newCommand()->setDisabled(!closable || empty);
    saveCommand()->setDisabled(!isModified() || !closable);
    saveAsCommand()->setDisabled(empty);
    clearRecentCommand()->setDisabled(recentFiles_->isEmpty());
}

void VelkProjectVMBase::refreshRecentCommands()
{
    QList<VelkCommandVM*> commands;
    const QList<QUrl> urls = recentFiles_->urls();
    for (qsizetype index = 0; index < urls.size(); ++index) {
        const QUrl url = urls.at(index);
        commands.append(makeCommand(QStringLiteral("openRecent_") + QString::number(index), displayName(url), QKeySequence(),
                                    [url](VelkProjectVMBase& vm) { vm.openProject(url); }));
    }
    const QList<VelkCommandVM*> former = std::exchange(recentCommands_, commands);
    emit recentCommandsChanged();
    // Later, not now: one of them may be the command whose action is running.
    for (VelkCommandVM* command : former)
        command->deleteLater();
}

void VelkProjectVMBase::onRecentListChanged()
{
    refreshRecentCommands();
    clearRecentCommand()->setDisabled(recentFiles_->isEmpty());
}

// --- Edits and questions ---------------------------------------------------------------

VelkProjectVMBase::EditMark VelkProjectVMBase::markEdits() const
{
    return {project_, project_->editCount()};
}

bool VelkProjectVMBase::editedSince(const EditMark& mark) const
{
    if (!project_->isModified())
        return false;
    return mark.project.lock() != project_ || project_->editCount() != mark.edits;
}

QuestionQueue& VelkProjectVMBase::questions() const
{
    return *questions_;
}

ReplacementRequests& VelkProjectVMBase::replacementRequests() const
{
    return *requests_;
}

void VelkProjectVMBase::guardUnsavedChanges(std::function<void()> action)
{
    guardThen(requests_->make(), {}, [action = std::move(action)](const EditMark&) { action(); });
}

void VelkProjectVMBase::guardUnsavedChangesSince(const EditMark& mark, const ReplacementRequests::Request& request,
                                                 std::function<void()> action)
{
    guardThen(request, mark, [action = std::move(action)](const EditMark&) { action(); });
}

// The "Save changes?" question while it shows: whose request it asks for, and
// its turn, which a later request ends without an answer.
struct VelkProjectVMBase::ShownQuestion
{
    ReplacementRequests::Request request;
    QuestionQueue::Turn turn;
    // The sheet keeps its callback after the answer, and may be answered
    // again: the question takes its first answer only, and none once it was
    // withdrawn.
    bool settled = false;
};

void VelkProjectVMBase::guardThen(const Request& request, const EditMark& since, Proceed proceed,
                                  std::function<void()> keep)
{
    const QPointer<VelkProjectVMBase> weak(this);
    questions_->ask(
        [weak, request, since, proceed = std::move(proceed), keep = std::move(keep)](QuestionQueue::Turn turn) {
            if (weak)
                weak->askBeforeReplacing(turn, request, since, proceed, keep);
        });
}

void VelkProjectVMBase::giveUpEarlierRequests()
{
    if (open_ && !open_->request.isNewest())
        supersedeOpen();
    if (shownQuestion_ && !shownQuestion_->request.isNewest()) {
        const std::shared_ptr<ShownQuestion> withdrawn = std::exchange(shownQuestion_, nullptr);
        withdrawn->settled = true;
        savePromptVM_->withdraw();
        withdrawn->turn.end();
    }
}

void VelkProjectVMBase::askBeforeReplacing(const QuestionQueue::Turn& turn, const Request& request,
                                           const EditMark& since, const Proceed& proceed,
                                           const std::function<void()>& keep)
{
    // Given up while it waited for its turn: nothing is asked, nothing done.
    if (!request.isNewest()) {
        turn.end();
        return;
    }
    if (!editedSince(since)) {
        turn.end();
        proceed(markEdits());
        return;
    }
    // About the project on screen now: "Yes" saves this one, whatever is
    // current by the time the answer comes. "No" covers what the user saw
    // when the question showed, and nothing edited after.
    const std::shared_ptr<VelkProjectBase> asked = project_;
    const std::optional<QUrl> file = currentFileURL_;
    const EditMark shown = markEdits();
    const QPointer<VelkProjectVMBase> weak(this);
    auto question = std::make_shared<ShownQuestion>();
    question->request = request;
    question->turn = turn;
    shownQuestion_ = question;
    const auto kept = [keep] {
        if (keep)
            keep();
    };
    savePromptVM_->show(
        tr("Save changes?"), tr("The current project has unsaved changes."), true,
        [weak, turn, request, asked, file, shown, proceed, keep, kept, question](VelkPromptResponse response) {
            if (std::exchange(question->settled, true) || !weak) {
                turn.end();
                return;
            }
            if (weak->shownQuestion_ == question)
                weak->shownQuestion_.reset();
            switch (response) {
            case VelkPromptResponse::yes:
                // A cancelled save panel or a failed save leaves the changes
                // unsaved: then the project stays.
                // The save is the user's word and goes on; what it was asked
                // for does not, once a later request has been made meanwhile.
                weak->saveProject(asked, file, [weak, turn, request, asked, proceed, kept](SaveOutcome outcome) {
                    turn.end();
                    if (!weak || !request.isNewest())
                        return;
                    if (outcome == SaveOutcome::saved && !asked->isModified())
                        proceed(weak->markEdits());
                    else
                        kept();
                });
                break;
            case VelkPromptResponse::no:
                // Edited while the question showed: those edits were never
                // asked about, so the question comes again, in this turn.
                if (weak->editedSince(shown)) {
                    weak->askBeforeReplacing(turn, request, shown, proceed, keep);
                    break;
                }
                turn.end();
                proceed(shown);
                break;
            case VelkPromptResponse::cancel:
                turn.end();
                kept();
                break;
            }
        });
}

// --- New and open ------------------------------------------------------------------------

void VelkProjectVMBase::newProject()
{
    const QPointer<VelkProjectVMBase> weak(this);
    guardUnsavedChanges([weak] {
        if (!weak)
            return;
        weak->assignProject(weak->makeNewProject());
        weak->setCurrentFileURL(std::nullopt);
        weak->updateCommandsState();
    });
}

void VelkProjectVMBase::openProject(const std::optional<QUrl>& url)
{
    const Request request = requests_->make();
    const QPointer<VelkProjectVMBase> weak(this);
    if (!url) {
        guardThen(request, {}, [weak, request](const EditMark& settled) {
            if (weak)
                weak->showOpenPanel(request, settled);
        });
        return;
    }
    if (currentFileURL_ == url)
        return;
    guardThen(request, {}, [weak, request, file = *url](const EditMark& settled) {
        if (weak)
            weak->loadProject(request, file, settled);
    });
}

void VelkProjectVMBase::showOpenPanel(const Request& request, const EditMark& settled)
{
    FilePanelService::OpenRequest panel;
    panel.title = tr("Open Project");
    panel.prompt = tr("Open");
    panel.canChooseFiles = true;
    if (!fileType_.isEmpty())
        panel.allowedTypes = QStringList{fileType_};
    const QPointer<VelkProjectVMBase> weak(this);
    // A file chosen after a later request was made is not opened: that
    // request is the newer wish.
    FilePanelService::standard().open(window_, panel, [weak, request, settled](std::optional<QUrl> url) {
        if (weak && url && request.isNewest())
            weak->loadProject(request, *url, settled);
    });
}

void VelkProjectVMBase::supersedeOpen()
{
    if (!open_)
        return;
    // Its project goes with it, and the document's load with that.
    open_->reading.cancel();
    open_.reset();
    progressVM_->dismiss();
}

void VelkProjectVMBase::loadProject(const Request& request, const QUrl& url, const EditMark& settled)
{
    supersedeOpen();
    auto open = std::make_shared<PendingOpen>();
    open->url = url;
    open->request = request;
    open->settled = settled;
    open_ = open;
    ++openCount_;
    // Each step of the open finds it again through a weak pointer, never by
    // its address: a later open may well be made where a given-up one lived.
    const std::weak_ptr<PendingOpen> key = open;
    const QPointer<VelkProjectVMBase> weak(this);
    progressVM_->show([weak, key] {
        const std::shared_ptr<PendingOpen> current = key.lock();
        if (weak && current && weak->open_ == current) {
            current->cancelled = true;
            current->reading.cancel();
        }
    });

    // Read and decoded off the main thread, which meanwhile goes on (its
    // Cancel included), and built by the controller. Followed by the
    // controller, so a read that ends after it is gone reaches nobody; nor
    // does one whose open was given up.
    open->reading = ProjectReading::read(projectReader(), url, this);
    whenFinished(open->reading, this,
                 [this, key](const QFuture<std::shared_ptr<VelkProjectBase>>& read) {
                     const std::shared_ptr<PendingOpen> pending = key.lock();
                     if (!pending || open_ != pending)
                         return;
                     const std::exception_ptr error = FutureError::errorOf(read);
                     // Stopped by the user's Cancel before it ended: nothing
                     // came of it. A failure of its own is still reported.
                     if (pending->cancelled && FutureError::isCancellation(error)) {
                         open_.reset();
                         return;
                     }
                     if (error) {
                         finishOpen(pending, error);
                         return;
                     }
                     if (pending->cancelled) {
                         open_.reset();
                         return;
                     }
                     pending->project = read.result();
                     loadDocument(pending);
                 });
}

void VelkProjectVMBase::loadDocument(const std::shared_ptr<PendingOpen>& open)
{
    // The answer is whether the open was cancelled or given up.
    const QPointer<VelkProjectVMBase> weak(this);
    const Loadable::Progress progress = [weak, pending = std::weak_ptr<PendingOpen>(open)](float fraction) {
        const std::shared_ptr<PendingOpen> current = pending.lock();
        if (!weak || !current || weak->open_ != current)
            return true;
        if (!current->cancelled)
            weak->progressVM_->update(fraction);
        return current->cancelled;
    };
    QFuture<void> loading;
    try {
        loading = open->project->loadAll(progress);
    } catch (...) {
        finishOpen(open, std::current_exception());
        return;
    }
    // Followed by the controller, so an end that comes after it is gone, or
    // after the open was given up, reaches nobody.
    const std::weak_ptr<PendingOpen> key = open;
    whenFinished(loading, this, [this, key](const QFuture<void>& done) {
        const std::shared_ptr<PendingOpen> pending = key.lock();
        if (pending && open_ == pending)
            finishOpen(pending, FutureError::errorOf(done));
    });
}

void VelkProjectVMBase::finishOpen(const std::shared_ptr<PendingOpen>& open, const std::exception_ptr& error)
{
    // Keeps the open alive past its end.
    const std::shared_ptr<PendingOpen> finished = open;
    if (error) {
        failOpen(finished, localizedDescription(error));
        if (open_ == finished)
            open_.reset();
        return;
    }
    if (finished->cancelled) {
        // The user gave up on it (the sheet closed then): the result changes
        // nothing and shows nothing.
        if (open_ == finished)
            open_.reset();
        return;
    }
    // Loaded: what is left is the user's to settle, in the turn of a
    // question, so that the project never changes under one that is open.
    progressVM_->dismiss();
    const QPointer<VelkProjectVMBase> weak(this);
    const std::weak_ptr<PendingOpen> key = finished;
    const auto isCurrent = [weak, key] {
        const std::shared_ptr<PendingOpen> pending = key.lock();
        return weak && pending && weak->open_ == pending;
    };
    guardThen(
        finished->request, finished->settled,
        [weak, isCurrent](const EditMark&) {
            if (isCurrent())
                weak->takeOpenedProject();
        },
        [weak, isCurrent] {
            if (isCurrent())
                weak->open_.reset();
        });
}

void VelkProjectVMBase::takeOpenedProject()
{
    const std::shared_ptr<PendingOpen> opened = std::exchange(open_, nullptr);
    assignProject(opened->project);
    setCurrentFileURL(opened->url);
    recentFiles_->add(opened->url);
    updateCommandsState();
    emit projectOpened(opened->url);
}

void VelkProjectVMBase::failOpen(const std::shared_ptr<PendingOpen>& open, const QString& description)
{
    VelkLogger::shared().error(QStringLiteral("Failed to open project: ") + description);
    if (open_ == open)
        progressVM_->dismiss();
    if (!open->cancelled)
        alertVM_->show(tr("Failed to open"), description);
}

// --- Saving -----------------------------------------------------------------------------------

// A save waiting for its panel's answer: the project it saves and whoever
// waits to hear how it ended.
struct VelkProjectVMBase::PendingSave
{
    std::shared_ptr<VelkProjectBase> project;
    QList<SaveCompletion> waiting;
    QMetaObject::Connection windowGone;
};

void VelkProjectVMBase::save(SaveCompletion done)
{
    if (!currentFileURL_ || pendingSave_) {
        saveAs(std::move(done));
        return;
    }
    const SaveOutcome outcome = saveReporting(project_, *currentFileURL_);
    if (done)
        done(outcome);
}

void VelkProjectVMBase::saveAs(SaveCompletion done)
{
    saveAsFor(project_, currentFileURL_, std::move(done));
}

void VelkProjectVMBase::saveProject(const std::shared_ptr<VelkProjectBase>& project, const std::optional<QUrl>& file,
                                    SaveCompletion done)
{
    if (project == project_) {
        save(std::move(done));
        return;
    }
    if (!file || pendingSave_) {
        saveAsFor(project, file, std::move(done));
        return;
    }
    const SaveOutcome outcome = saveReporting(project, *file);
    if (done)
        done(outcome);
}

void VelkProjectVMBase::saveAsFor(const std::shared_ptr<VelkProjectBase>& project, const std::optional<QUrl>& file,
                                  SaveCompletion done)
{
    if (pendingSave_) {
        if (done)
            pendingSave_->waiting.append(std::move(done));
        return;
    }
    auto pending = std::make_shared<PendingSave>();
    pending->project = project;
    if (done)
        pending->waiting.append(std::move(done));
    pendingSave_ = pending;
    const std::weak_ptr<PendingSave> asked(pending);
    // The panel closes with its window and then answers nothing: the save
    // ends there, given up.
    if (window_) {
        pending->windowGone = connect(window_, &QObject::destroyed, this, [this, asked] {
            if (const std::shared_ptr<PendingSave> open = asked.lock())
                answerSavePanel(open, std::nullopt);
        });
    }

    FilePanelService::SaveRequest request;
    request.title = tr("Save Project");
    // Beside the project's own file, or its document's, rather than wherever
    // the last panel of any kind was left.
    request.suggestedName = proposedName(file);
    request.directory = proposedFolder(*project, file);
    if (!fileType_.isEmpty())
        request.allowedTypes = QStringList{fileType_};
    const QPointer<VelkProjectVMBase> weak(this);
    FilePanelService::standard().save(window_, request, [weak, asked](std::optional<QUrl> url) {
        const std::shared_ptr<PendingSave> open = asked.lock();
        if (weak && open)
            weak->answerSavePanel(open, url);
    });
}

bool VelkProjectVMBase::isSavePanelOpen() const
{
    return pendingSave_ != nullptr;
}

void VelkProjectVMBase::answerSavePanel(const std::shared_ptr<PendingSave>& save, const std::optional<QUrl>& url)
{
    // An answer for a save that has already ended (its window went) is late.
    if (pendingSave_ != save)
        return;
    pendingSave_.reset();
    disconnect(save->windowGone);
    const SaveOutcome outcome = url ? saveReporting(save->project, *url) : SaveOutcome::cancelled;
    // Last: a waiter may start anything, another save included.
    for (const SaveCompletion& done : std::as_const(save->waiting))
        done(outcome);
}

VelkProjectVMBase::SaveOutcome VelkProjectVMBase::saveReporting(const std::shared_ptr<VelkProjectBase>& project,
                                                                 const QUrl& url)
{
    try {
        saveProjectTo(project, url);
    } catch (const std::exception& error) {
        alertVM_->show(tr("Failed to save"), localizedDescription(error));
        return SaveOutcome::failed;
    }
    updateCommandsState();
    return SaveOutcome::saved;
}

void VelkProjectVMBase::saveTo(const QUrl& url)
{
    saveProjectTo(project_, url);
}

void VelkProjectVMBase::saveProjectTo(const std::shared_ptr<VelkProjectBase>& project, const QUrl& url)
{
    VelkProjectFile::write(url, VelkProjectFile::encode(*project));
    if (project == project_)
        setCurrentFileURL(url);
    recentFiles_->add(url);
    project->markSaved();
}
