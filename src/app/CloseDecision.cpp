#include "app/CloseDecision.h"

#include "app/ClosePrompter.h"
#include "app/CloseQuestion.h"
#include "converter/ConvertingViewModel.h"
#include "uikit/VelkProjectVMBase.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

enum ExportsAnswer { stopAndClose = 0 };
enum SaveAnswer { save = 0, cancel = 1, dontSave = 2 };

} // namespace

bool decideClose(ClosePrompter& prompter, ConvertingViewModel* converter, VelkProjectVMBase* projects)
{
    // The questions run event loops: whatever goes away meanwhile is seen.
    const QPointer<ConvertingViewModel> converterAlive(converter);
    const QPointer<VelkProjectVMBase> projectsAlive(projects);
    const bool busy = converterAlive && converterAlive->hasActiveExports();
    const bool modified = projectsAlive && projectsAlive->isModified();
    if (!busy && !modified)
        return true;

    if (busy) {
        if (prompter.ask(CloseQuestion::runningExports()) != stopAndClose)
            return false;
        if (converterAlive)
            converterAlive->stopAll();
        if (!modified)
            return true;
    }

    const QString title =
        projectsAlive ? projectsAlive->windowTitle() : QCoreApplication::translate("CloseQuestion", "Untitled");
    switch (prompter.ask(CloseQuestion::unsavedChanges(title))) {
    case dontSave:
        return true;
    case save:
        if (!projectsAlive)
            return false;
        // Returns once done, save panel included; a failure shows its alert.
        projectsAlive->save();
        return projectsAlive && !projectsAlive->isModified();
    default:
        return false;
    }
}
