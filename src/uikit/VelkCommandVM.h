#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>

// A menu command: everything a menu item needs. Its owner makes it once,
// keeps it and changes only isDisabled; menus that show it follow by
// themselves. The action should hold its owner weakly, so a command never
// keeps its owner alive. Main thread only.
class VelkCommandVM : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDisabled READ isDisabled WRITE setDisabled NOTIFY isDisabledChanged)

public:
    using Action = std::function<void()>;

    // id: unique among its owner's commands ("saveProject", "openRecent_0").
    // displayName: shown as it is. shortcut: empty for none (the Command key
    // of other desktops is Ctrl here).
    VelkCommandVM(const QString& id, const QString& displayName, const QKeySequence& shortcut, Action action,
                  QObject* parent = nullptr);

    const QString& id() const;
    const QString& displayName() const;
    const QKeySequence& shortcut() const;
    bool isDisabled() const;

    // Announces every assignment, also of an unchanged value.
    void setDisabled(bool isDisabled);

    // Runs the action once.
    void execute() const;

signals:
    void isDisabledChanged(bool isDisabled);

private:
    QString id_;
    QString displayName_;
    QKeySequence shortcut_;
    bool isDisabled_ = false;
    Action action_;
};
