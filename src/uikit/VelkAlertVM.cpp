/*
 * Keeps the alert's two texts and hands every change to Published::set, which gets the field, the
 * new value and the signal together; dismiss() only clears the inherited presented flag and leaves
 * the texts standing.
 */
#include "uikit/VelkAlertVM.h"

#include "core/Published.h"

VelkAlertVM::VelkAlertVM(QObject* parent)
    : VelkSheetVM(parent)
{
}

const QString& VelkAlertVM::title() const { return title_; }
const QString& VelkAlertVM::message() const { return message_; }

void VelkAlertVM::setTitle(const QString& title)
{
    Published::set(this, title_, title, &VelkAlertVM::titleChanged);
}

void VelkAlertVM::setMessage(const QString& message)
{
    Published::set(this, message_, message, &VelkAlertVM::messageChanged);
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
