#include "uikit/VelkFormatDraft.h"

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
    value_ = value;
    emit valueChanged();
}

VelkBinding<VelkMediaFormat> VelkFormatDraft::binding()
{
    return VelkBinding<VelkMediaFormat>::of(this, &VelkFormatDraft::value, &VelkFormatDraft::setValue,
                                            &VelkFormatDraft::valueChanged);
}
