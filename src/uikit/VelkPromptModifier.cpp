/*
 * Ties a prompt view model to a sheet presenter, which gets its presented binding, a factory that
 * builds the view, and a handler that turns dismissal into a cancel answer.
 */
#include "uikit/VelkPromptModifier.h"

#include "uikit/VelkPromptVM.h"
#include "uikit/VelkPromptView.h"

#include <QPointer>

VelkPromptModifier::VelkPromptModifier(QWidget* host, VelkPromptVM* vm)
    : VelkSheetPresenter(host, vm->isPresentedBinding(), [vm] { return new VelkPromptView(vm); },
                         VelkSheetDialog::Sizing::fitsContent,
                         [weak = QPointer<VelkPromptVM>(vm)] {
                             // Tested first, since the handler may outlive the view model.
                             if (weak && weak->allowCancel())
                                 weak->respond(VelkPromptResponse::cancel);
                         })
{
}
