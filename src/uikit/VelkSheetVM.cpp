/*
 * Keeps a sheet's presented flag and offers it as a binding whose reads, writes and change notices
 * go through this object's own members.
 */
#include "uikit/VelkSheetVM.h"

#include "core/Published.h"

VelkSheetVM::VelkSheetVM(QObject* parent)
    : QObject(parent)
{
}

void VelkSheetVM::setPresented(bool isPresented)
{
    Published::set(this, isPresented_, isPresented, &VelkSheetVM::isPresentedChanged);
}

VelkBinding<bool> VelkSheetVM::isPresentedBinding()
{
    return VelkBinding<bool>::of(this, &VelkSheetVM::isPresented, &VelkSheetVM::setPresented,
                                 &VelkSheetVM::isPresentedChanged);
}
