/*
 * Supplies the sheet presenter with the model's presented binding and a factory that makes the
 * progress view around that model.
 */
#include "uikit/VelkProgressModifier.h"

#include "uikit/VelkProgressVM.h"
#include "uikit/VelkProgressView.h"

VelkProgressModifier::VelkProgressModifier(QWidget* host, VelkProgressVM* vm)
    : VelkSheetPresenter(host, vm->isPresentedBinding(), [vm] { return new VelkProgressView(vm); },
                         VelkSheetDialog::Sizing::fitsContent, nullptr)
{
}
