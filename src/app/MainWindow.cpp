#include "app/MainWindow.h"

#include "converter/ConvertingView.h"
#include "core/Bundle.h"

MainWindow::MainWindow(ConvertingViewModel* converter, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(Bundle::main().appName());
    setCentralWidget(new ConvertingView(converter, this));
    resize(960, 640);
}
