/*
 * Turns a command's view model into a QAction. Id, text and shortcut are copied once at
 * construction, only the disabled flag is followed afterwards, and triggering the action runs the
 * command.
 */
#include "uikit/VelkCommandButton.h"

#include "uikit/VelkCommandVM.h"

VelkCommandButton::VelkCommandButton(VelkCommandVM* vm, QObject* parent)
    : QAction(verbatimText(vm->displayName()), parent)
    , vm_(vm)
{
    setObjectName(vm->id());
    setShortcut(vm->shortcut());
    setEnabled(!vm->isDisabled());
    connect(vm, &VelkCommandVM::isDisabledChanged, this, [this](bool isDisabled) { setEnabled(!isDisabled); });
    connect(this, &QAction::triggered, this, [this] {
        // A press that races a disabling change does nothing.
        if (vm_ && !vm_->isDisabled())
            vm_->execute();
    });
}

VelkCommandVM* VelkCommandButton::vm() const
{
    return vm_.data();
}

QString VelkCommandButton::verbatimText(const QString& displayName)
{
    QString text = displayName;
    // Qt shows a doubled ampersand as a single one, so "Cut & Paste" has to become "Cut && Paste".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}
