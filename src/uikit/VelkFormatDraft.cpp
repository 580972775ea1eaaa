/*
 * Holds one format and hands out a binding made of the same getter, setter and signal, so edits
 * through the binding are announced like direct ones.
 */
#include "uikit/VelkFormatDraft.h"

#include "core/Published.h"

VelkFormatDraft::VelkFormatDraft(QObject* parent)
    : QObject(parent)
{
}

const VelkMediaFormat& VelkFormatDraft::value() const
{
    return value_;
}

void VelkFormatDraft::setValue(const VelkMediaFormat& value)
{
    Published::set(this, value_, value, &VelkFormatDraft::valueChanged);
}

VelkBinding<VelkMediaFormat> VelkFormatDraft::binding()
{
    return VelkBinding<VelkMediaFormat>::of(this, &VelkFormatDraft::value, &VelkFormatDraft::setValue,
                                            &VelkFormatDraft::valueChanged);
}
