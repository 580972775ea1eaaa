// Halyard as its own executable starts it, saying when its window is shown.
#include "WindowShownReport.h"
#include "app/ApplicationLaunch.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    ApplicationLaunch::Options options;
    options.beforeShow = [](QMainWindow& window) { reportWhenShown(window); };
    return ApplicationLaunch::run(argc, argv, options);
}
