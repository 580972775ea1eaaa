#include "uikit/VelkProgressVM.h"

#include "core/NumberFormat.h"
#include "core/Published.h"

VelkProgressVM::VelkProgressVM(QObject* parent)
    : VelkSheetVM(parent)
{
}

float VelkProgressVM::value() const { return value_; }

void VelkProgressVM::setValue(float value)
{
    Published::set(this, value_, value, &VelkProgressVM::valueChanged);
}

void VelkProgressVM::show(CancelHandler onCancel)
{
    setValue(0);
    onCancel_ = std::move(onCancel);
    setPresented(true);
}

void VelkProgressVM::update(float value)
{
    // Written so that NaN, which compares false both ways, ends at 0 too.
    if (!(value > 0))
        setValue(0);
    else if (value > 1)
        setValue(1);
    else
        setValue(value);
}

void VelkProgressVM::dismiss()
{
    setPresented(false);
}

void VelkProgressVM::cancel()
{
    setPresented(false);
    if (onCancel_) {
        // A copy: the callback may start a new run and so replace itself.
        const CancelHandler onCancel = onCancel_;
        onCancel();
    }
}

QString VelkProgressVM::labelText(float value)
{
    if (value > 0)
        return NumberFormat::fixed(double(value) * 100, 1) + QStringLiteral("% completed, please wait...");
    return QStringLiteral("please wait...");
}
