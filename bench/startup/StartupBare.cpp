// The least a Qt Widgets program does to show a window of Halyard's size:
// what Halyard's start-up is measured against.
#include "WindowShownReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setMinimumSize(900, 500);
    window.resize(1100, 700);
    reportWhenShown(window);
    window.show();
    return app.exec();
}
