/*
 * Builds the questions asked before the window closes as plain values, and turns a button's text
 * into one a widget can show. Buttons, roles and mnemonics run in parallel, and escapeButton
 * indexes them, so a button added or moved must change in each of them.
 */
#include "app/CloseQuestion.h"

#include <QCoreApplication>

CloseQuestion CloseQuestion::runningExports()
{
    return {
        QCoreApplication::translate("CloseQuestion", "Exports Running"),
        QCoreApplication::translate("CloseQuestion", "Export tasks are still running"),
        QCoreApplication::translate("CloseQuestion",
                                    "Closing the window will stop all ongoing exports. Do you want to proceed?"),
        {QCoreApplication::translate("CloseQuestion", "Stop & Close"),
         QCoreApplication::translate("CloseQuestion", "Keep Exporting")},
        {Role::accept, Role::reject},
        {QLatin1Char('S'), QLatin1Char('K')},
        1,
    };
}

CloseQuestion CloseQuestion::unsavedChanges(const QString& projectTitle)
{
    // Escape stands for index 1, Cancel, not for the last button, which would lose the changes.
    return {
        QCoreApplication::translate("CloseQuestion", "Unsaved Changes"),
        QCoreApplication::translate("CloseQuestion", "Do you want to save changes to ") + QLatin1Char('"')
            + projectTitle + QStringLiteral("\"?"),
        QCoreApplication::translate("CloseQuestion", "Your changes will be lost if you don't save."),
        {QCoreApplication::translate("CloseQuestion", "Save"), QCoreApplication::translate("CloseQuestion", "Cancel"),
         QCoreApplication::translate("CloseQuestion", "Don't Save")},
        {Role::accept, Role::reject, Role::destructive},
        {QLatin1Char('S'), QLatin1Char('C'), QLatin1Char('n')},
        1,
    };
}

QString CloseQuestion::label(qsizetype button) const
{
    // An index outside the buttons gives an empty text.
    if (button < 0 || button >= buttons.size())
        return {};
    const QString& text = buttons.at(button);
    const QChar mnemonic = button < mnemonics.size() ? mnemonics.at(button) : QChar();
    // The search is case-sensitive and takes the first match: 'n' in "Don't Save" is found at 2,
    // giving "Do&n't Save". A translation without the letter gives -1 and stays unmarked.
    const qsizetype marked = mnemonic.isNull() ? -1 : text.indexOf(mnemonic);
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == marked)
            result += QLatin1Char('&');
        // With 'S', "Stop & Close" becomes "&Stop && Close".
        if (text.at(i) == QLatin1Char('&'))
            result += QLatin1Char('&');
        result += text.at(i);
    }
    return result;
}
