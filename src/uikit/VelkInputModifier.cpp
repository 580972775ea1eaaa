/*
 * Drives the sheet presenter from the view model: its flag shows the sheet, and dismissal merely
 * lowers that flag.
 */
#include "uikit/VelkInputModifier.h"

#include "uikit/VelkInputVM.h"
#include "uikit/VelkInputView.h"

VelkInputModifier::VelkInputModifier(QWidget* host, VelkInputVM* vm)
    : VelkSheetPresenter(host, vm->isPresentedBinding(), [vm] { return new VelkInputView(vm); },
                         VelkSheetDialog::Sizing::fitsContent, lowersFlag(vm->isPresentedBinding()))
{
}
