#include "uikit/VelkSheetVM.h"

VelkSheetVM::VelkSheetVM(QObject* parent)
    : QObject(parent)
{
}

void VelkSheetVM::setPresented(bool isPresented)
{
    isPresented_ = isPresented;
    emit isPresentedChanged(isPresented_);
}

VelkBinding<bool> VelkSheetVM::isPresentedBinding()
{
    return VelkBinding<bool>::of(this, &VelkSheetVM::isPresented, &VelkSheetVM::setPresented,
                                 &VelkSheetVM::isPresentedChanged);
}
