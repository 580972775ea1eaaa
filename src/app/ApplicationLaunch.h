#pragma once

#include <functional>

class QMainWindow;

// The program from its command line to the end of its event loop: reads the
// command line (help, version and usage errors need no window), hands the
// files to an instance that already runs, or else builds the application and
// its window, opens the files once the window shows and runs until the window
// closes.
namespace ApplicationLaunch {

struct Options
{
    // Called with the window just before it first shows (benchmarks watch it).
    std::function<void(QMainWindow&)> beforeShow;
};

// Answers the process's exit status.
int run(int argc, char** argv, const Options& options = {});

} // namespace ApplicationLaunch
