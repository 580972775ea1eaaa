/*
 * Computes the window title and modified mark from the shared context's weak pointers. Changes to
 * those fields show only after updateWindowTitle() runs again.
 */
#include "app/AppContext.h"

#include "core/Bundle.h"

#include <QWidget>

AppContext& AppContext::shared()
{
    static AppContext context;
    return context;
}

QString AppContext::cutterTitle(const QString& appName, const QString& projectTitle)
{
    // A "[*]" of the file's own name is shown as it is, not as the mark.
    QString shown = projectTitle;
    // Qt shows a doubled "[*]" as a literal one: project "a[*]" under "App" gives "App -
    // a[*][*][*]", whose last mark is the placeholder.
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return appName + QStringLiteral(" - ") + shown + QStringLiteral("[*]");
}

void AppContext::updateWindowTitle()
{
    if (!mainWindow)
        return;
    if (isCutterTab && projectVM) {
        mainWindow->setWindowTitle(cutterTitle(Bundle::main().appName(), projectVM->windowTitle()));
        mainWindow->setWindowModified(projectVM->isModified());
        return;
    }
    mainWindow->setWindowTitle(Bundle::main().appName());
    mainWindow->setWindowModified(false);
}
