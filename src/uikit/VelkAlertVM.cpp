#include "uikit/VelkAlertVM.h"

VelkAlertVM::VelkAlertVM(QObject* parent)
    : VelkSheetVM(parent)
{
}

const QString& VelkAlertVM::title() const { return title_; }
const QString& VelkAlertVM::message() const { return message_; }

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
