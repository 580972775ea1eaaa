#include "uikit/VelkAlertVM.h"

VelkAlertVM::VelkAlertVM(QObject* parent)
    : QObject(parent)
{
}

bool VelkAlertVM::isPresented() const { return isPresented_; }
const QString& VelkAlertVM::title() const { return title_; }
const QString& VelkAlertVM::message() const { return message_; }

void VelkAlertVM::setPresented(bool isPresented)
{
    isPresented_ = isPresented;
    emit isPresentedChanged(isPresented_);
}

void VelkAlertVM::setTitle(const QString& title)
{
    title_ = title;
    emit titleChanged(title_);
}

void VelkAlertVM::setMessage(const QString& message)
{
    message_ = message;
    emit messageChanged(message_);
}

void VelkAlertVM::show(const QString& title, const QString& message)
{
    setTitle(title);
    setMessage(message);
    setPresented(true);
}

void VelkAlertVM::dismiss()
{
    setPresented(false);
}

VelkBinding<bool> VelkAlertVM::isPresentedBinding()
{
    return VelkBinding<bool>::of(this, &VelkAlertVM::isPresented, &VelkAlertVM::setPresented,
                                 &VelkAlertVM::isPresentedChanged);
}
