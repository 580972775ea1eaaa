#include "uikit/VelkFlag.h"

VelkFlag::VelkFlag(QObject* parent)
    : QObject(parent)
{
}

bool VelkFlag::value() const
{
    return value_;
}

void VelkFlag::setValue(bool value)
{
    value_ = value;
    emit valueChanged(value_);
}

VelkBinding<bool> VelkFlag::binding()
{
    return VelkBinding<bool>::of(this, &VelkFlag::value, &VelkFlag::setValue, &VelkFlag::valueChanged);
}
