/*
 * Carries one close decision through a chain of callbacks: running exports first, then unsaved
 * changes, then the save, ending in finish(). Each callback holds the shared Decision, which keeps
 * it alive while the event loop runs between answers. The project view model is held weakly and
 * checked again after each wait. mayClose() sends the chain back to begin() when edits came after
 * the question.
 */
#include "app/CloseDecision.h"

#include "app/ClosePrompter.h"
#include "app/CloseQuestion.h"
#include "services/documents/VelkProjectBase.h"
#include "uikit/VelkProjectVMBase.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

// The values are button positions, so they must match the order in which CloseQuestion lists its
// buttons. A dismissal answers -1, which matches none of them and keeps the window open.
enum ExportsAnswer { stopAndClose = 0 };
enum SaveAnswer { save = 0, cancel = 1, dontSave = 2 };

// One decision on its way, shared by the answers that carry it on.
struct Decision
{
    ClosePrompter& prompter;
    UserExports exports;
    QPointer<VelkProjectVMBase> projects;
    std::function<void(bool, QuestionQueue::Turn)> decided;
    QuestionQueue::Turn turn;
    // What the last question about unsaved changes covered.
    VelkProjectVMBase::EditMark asked;
    QMetaObject::Connection projectsGone;

    void begin(const std::shared_ptr<Decision>& self);
    void askAboutUnsavedChanges(const std::shared_ptr<Decision>& self);
    void saveThenDecide(const std::shared_ptr<Decision>& self, const std::shared_ptr<VelkProjectBase>& project,
                        const std::optional<QUrl>& file);
    void mayClose(const std::shared_ptr<Decision>& self);

    void finish(bool close)
    {
        QObject::disconnect(projectsGone);
        // Emptying decided before the call makes any further finish() do nothing. The turn moves
        // out too, so this object no longer holds up the questions waiting behind.
        if (decided)
            std::exchange(decided, nullptr)(close, std::exchange(turn, {}));
    }
};

void Decision::begin(const std::shared_ptr<Decision>& self)
{
    const bool busy = exports.areRunning();
    const bool modified = projects && projects->isModified();
    if (!busy && !modified) {
        finish(true);
        return;
    }
    if (!busy) {
        askAboutUnsavedChanges(self);
        return;
    }
    prompter.ask(CloseQuestion::runningExports(), [self](int answer) {
        if (answer != stopAndClose) {
            self->finish(false);
            return;
        }
        self->exports.stopAll();
        // Read afresh, since the project may have been saved, edited or closed while the question
        // was open.
        if (self->projects && self->projects->isModified())
            self->askAboutUnsavedChanges(self);
        else
            self->finish(true);
    });
}

void Decision::askAboutUnsavedChanges(const std::shared_ptr<Decision>& self)
{
    // The question is about the project on screen when it is asked: its
    // "Save" saves that one, to the file it had then.
    std::shared_ptr<VelkProjectBase> project;
    std::optional<QUrl> file;
    QString title = QCoreApplication::translate("CloseQuestion", "Untitled");
    if (projects) {
        project = projects->projectPointer();
        file = projects->currentFileURL();
        title = projects->windowTitle();
        // Marked before the question shows, so that edits made while it is open count as later
        // ones.
        asked = projects->markEdits();
    }
    prompter.ask(CloseQuestion::unsavedChanges(title), [self, project, file](int answer) {
        switch (answer) {
        case dontSave:
            self->mayClose(self);
            break;
        case save:
            self->saveThenDecide(self, project, file);
            break;
        default:
            self->finish(false);
            break;
        }
    });
}

void Decision::saveThenDecide(const std::shared_ptr<Decision>& self, const std::shared_ptr<VelkProjectBase>& project,
                              const std::optional<QUrl>& file)
{
    if (!projects || !project) {
        finish(false);
        return;
    }
    // A controller that goes before its save ends hears no answer: nothing
    // was saved, so the window stays.
    projectsGone = QObject::connect(projects, &QObject::destroyed, [self] { self->finish(false); });
    // The connection above comes first, so a save that answers before returning finds it to cut.
    // The outcome is ignored: a project still modified afterwards keeps the window open.
    projects->saveProject(project, file, [self, project](VelkProjectVMBase::SaveOutcome) {
        QObject::disconnect(self->projectsGone);
        if (self->projects && !project->isModified())
            self->mayClose(self);
        else
            self->finish(false);
    });
}

void Decision::mayClose(const std::shared_ptr<Decision>& self)
{
    // The answer covers what the question asked about; anything edited since
    // is asked about anew.
    if (projects && projects->editedSince(asked)) {
        // Starting over also checks the exports again, as one may have begun meanwhile.
        begin(self);
        return;
    }
    finish(true);
}

} // namespace

void decideClose(ClosePrompter& prompter, const UserExports& exports, VelkProjectVMBase* projects,
                 std::function<void(bool mayClose, QuestionQueue::Turn turn)> decided)
{
    auto decision = std::make_shared<Decision>(Decision{prompter, exports, projects, std::move(decided), {}, {}, {}});
    if (!projects) {
        decision->begin(decision);
        return;
    }
    projects->questions().ask([decision](QuestionQueue::Turn turn) {
        // Stored before begin(), which may finish at once and hand the turn on.
        decision->turn = turn;
        decision->begin(decision);
    });
}
