#include "app/CloseDecision.h"

#include "app/ClosePrompter.h"
#include "app/CloseQuestion.h"
#include "converter/ConvertingViewModel.h"
#include "uikit/VelkProjectVMBase.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

enum ExportsAnswer { stopAndClose = 0 };
enum SaveAnswer { save = 0, cancel = 1, dontSave = 2 };

// One decision on its way, shared by the answers that carry it on.
struct Decision
{
    ClosePrompter& prompter;
    QPointer<ConvertingViewModel> converter;
    QPointer<VelkProjectVMBase> projects;
    bool modified = false;
    std::function<void(bool)> decided;
    QMetaObject::Connection projectsGone;

    void finish(bool mayClose)
    {
        QObject::disconnect(projectsGone);
        if (decided)
            std::exchange(decided, nullptr)(mayClose);
    }
};

void saveThenDecide(const std::shared_ptr<Decision>& decision)
{
    VelkProjectVMBase* const projects = decision->projects;
    if (!projects) {
        decision->finish(false);
        return;
    }
    // A controller that goes before its save ends hears no answer: nothing
    // was saved, so the window stays.
    decision->projectsGone =
        QObject::connect(projects, &QObject::destroyed, [decision] { decision->finish(false); });
    projects->save([decision](VelkProjectVMBase::SaveOutcome) {
        decision->finish(decision->projects && !decision->projects->isModified());
    });
}

void askAboutUnsavedChanges(const std::shared_ptr<Decision>& decision)
{
    const QString title = decision->projects ? decision->projects->windowTitle()
                                             : QCoreApplication::translate("CloseQuestion", "Untitled");
    decision->prompter.ask(CloseQuestion::unsavedChanges(title), [decision](int answer) {
        switch (answer) {
        case dontSave:
            decision->finish(true);
            break;
        case save:
            saveThenDecide(decision);
            break;
        default:
            decision->finish(false);
            break;
        }
    });
}

} // namespace

void decideClose(ClosePrompter& prompter, ConvertingViewModel* converter, VelkProjectVMBase* projects,
                 std::function<void(bool mayClose)> decided)
{
    auto decision = std::make_shared<Decision>(Decision{prompter, converter, projects, false, std::move(decided), {}});
    const bool busy = converter && converter->hasActiveExports();
    decision->modified = projects && projects->isModified();
    if (!busy && !decision->modified) {
        decision->finish(true);
        return;
    }
    if (!busy) {
        askAboutUnsavedChanges(decision);
        return;
    }
    prompter.ask(CloseQuestion::runningExports(), [decision](int answer) {
        if (answer != stopAndClose) {
            decision->finish(false);
            return;
        }
        if (decision->converter)
            decision->converter->stopAll();
        if (decision->modified)
            askAboutUnsavedChanges(decision);
        else
            decision->finish(true);
    });
}
