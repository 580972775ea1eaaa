#include "app/MainWindow.h"
#include "converter/ConvertingViewModel.h"
#include "services/documents/VelkRecentFiles.h"

#include "platform/BuildConfig.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Settings and the application data folder are named after these.
    QApplication::setOrganizationName(QStringLiteral("Halyard"));
    QApplication::setApplicationName(QStringLiteral(HALYARD_APP_NAME));
    QApplication::setApplicationVersion(QStringLiteral(HALYARD_VERSION));

    // Outlives the window, whose views follow it.
    ConvertingViewModel converter;
    converter.recentFiles().validate();
    MainWindow window(&converter);
    window.show();
    return app.exec();
}
