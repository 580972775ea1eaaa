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
        1,
    };
}

CloseQuestion CloseQuestion::unsavedChanges(const QString& projectTitle)
{
    return {
        QCoreApplication::translate("CloseQuestion", "Unsaved Changes"),
        QCoreApplication::translate("CloseQuestion", "Do you want to save changes to ") + QLatin1Char('"')
            + projectTitle + QStringLiteral("\"?"),
        QCoreApplication::translate("CloseQuestion", "Your changes will be lost if you don't save."),
        {QCoreApplication::translate("CloseQuestion", "Save"), QCoreApplication::translate("CloseQuestion", "Cancel"),
         QCoreApplication::translate("CloseQuestion", "Don't Save")},
        1,
    };
}
