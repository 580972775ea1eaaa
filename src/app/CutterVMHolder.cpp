#include "app/CutterVMHolder.h"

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
    vm_ = vm;
    emit vmChanged(vm);
}
