/*
 * Stores one Boolean, sends its assignments through Published::set and hands out bindings that
 * read false once the flag is gone.
 */
#include "uikit/VelkFlag.h"

#include "core/Published.h"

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
    Published::set(this, value_, value, &VelkFlag::valueChanged);
}

VelkBinding<bool> VelkFlag::binding()
{
    return VelkBinding<bool>::of(this, &VelkFlag::value, &VelkFlag::setValue, &VelkFlag::valueChanged);
}
