#pragma once

#include <QAction>
#include <QPointer>

class VelkCommandVM;

// The menu item of a command: its display name as it stands, its shortcut,
// greyed (and its shortcut inactive) while the command is disabled, running
// the action when chosen. Put it into a QMenu, or into a tool button with
// setDefaultAction(). Inside a disabled menu it stays disabled.
class VelkCommandButton : public QAction
{
    Q_OBJECT

public:
    explicit VelkCommandButton(VelkCommandVM* vm, QObject* parent = nullptr);

    VelkCommandVM* vm() const;

    // A display name as an action text that shows every character, the
    // ampersand included, instead of making it a mnemonic marker.
    static QString verbatimText(const QString& displayName);

private:
    QPointer<VelkCommandVM> vm_;
};
