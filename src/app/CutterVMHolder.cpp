/*
 * Holds the cutter view model without owning it: the QPointer turns null once that model is
 * destroyed, and so does what vm() returns.
 */
#include "app/CutterVMHolder.h"

#include "core/Published.h"
#include "cutter/model/CutterViewModel.h"

CutterVMHolder::CutterVMHolder(CutterViewModel* vm, QObject* parent)
    : QObject(parent)
    , vm_(vm)
{
}

CutterViewModel* CutterVMHolder::vm() const
{
    return vm_;
}

void CutterVMHolder::setVM(CutterViewModel* vm)
{
    Published::set(this, vm_, vm, &CutterVMHolder::vmChanged);
}
