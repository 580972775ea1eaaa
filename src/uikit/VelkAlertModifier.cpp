/*
 * Ties an alert to the sheet presenter; `vm` must not be null and must outlive the view factory.
 */
#include "uikit/VelkAlertModifier.h"

#include "uikit/VelkAlertVM.h"
#include "uikit/VelkAlertView.h"

VelkAlertModifier::VelkAlertModifier(QWidget* host, VelkAlertVM* vm)
    : VelkSheetPresenter(host, vm->isPresentedBinding(), [vm] { return new VelkAlertView(vm); },
                         VelkSheetDialog::Sizing::fitsContent, lowersFlag(vm->isPresentedBinding()))
{
}
