/*
 * Keeps a command's fixed description and its action, and publishes the one part that changes, the
 * disabled flag.
 */
#include "uikit/VelkCommandVM.h"

#include "core/Published.h"

VelkCommandVM::VelkCommandVM(const QString& id, const QString& displayName, const QKeySequence& shortcut,
                             Action action, QObject* parent)
    : QObject(parent)
    , id_(id)
    , displayName_(displayName)
    , shortcut_(shortcut)
    , action_(std::move(action))
{
}

const QString& VelkCommandVM::id() const { return id_; }
const QString& VelkCommandVM::displayName() const { return displayName_; }
const QKeySequence& VelkCommandVM::shortcut() const { return shortcut_; }
bool VelkCommandVM::isDisabled() const { return isDisabled_; }

void VelkCommandVM::setDisabled(bool isDisabled)
{
    Published::set(this, isDisabled_, isDisabled, &VelkCommandVM::isDisabledChanged);
}

void VelkCommandVM::execute() const
{
    // Calling an empty std::function throws, so a command without an action does nothing. The
    // disabled flag is not consulted here; VelkCommandButton checks it before it calls.
    if (action_)
        action_();
}
