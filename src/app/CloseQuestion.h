#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// One question asked before the window closes: a warning with a short title
// naming what it asks about, a message, an explanation and its buttons, the
// first being the default. Each button has a role, from which the desktop's
// own order of buttons places it (GNOME puts the safe answer and the default
// at the right, KDE the default first), and a key that presses it with Alt.
struct CloseQuestion
{
    enum class Role {
        accept,      // does what the question offers; the default
        reject,      // leaves everything as it is
        destructive, // goes on and loses something
    };

    QString title;
    QString message;
    QString informativeText;
    // The buttons' texts as shown.
    QStringList buttons;
    // One per button.
    QList<Role> roles;
    // One per button: the letter of its text that Alt presses it with.
    QList<QChar> mnemonics;
    // The button that Escape and the box's close button stand for.
    int escapeButton = -1;

    // Conversions are still running: "Stop & Close" or "Keep Exporting".
    static CloseQuestion runningExports();
    // The project has unsaved changes: "Save", "Cancel" or "Don't Save".
    static CloseQuestion unsavedChanges(const QString& projectTitle);

    // The button's text for a widget that takes "&" as the mark of its
    // mnemonic: the mnemonic marked, any "&" of the text itself doubled.
    QString label(qsizetype button) const;

    bool operator==(const CloseQuestion&) const = default;
};
