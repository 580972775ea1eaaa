#pragma once

#include <QString>
#include <QStringList>

// One question asked before the window closes: a warning with a short title
// naming what it asks about, a message, an explanation and its buttons, the
// first being the default.
struct CloseQuestion
{
    QString title;
    QString message;
    QString informativeText;
    QStringList buttons;
    // The button that Escape and the box's close button stand for.
    int escapeButton = -1;

    // Conversions are still running: "Stop & Close" or "Keep Exporting".
    static CloseQuestion runningExports();
    // The project has unsaved changes: "Save", "Cancel" or "Don't Save".
    static CloseQuestion unsavedChanges(const QString& projectTitle);

    bool operator==(const CloseQuestion&) const = default;
};
