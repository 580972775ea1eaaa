/*
 * Hands the command line to ApplicationLaunch::run() and exits with its result.
 */
#include "app/ApplicationLaunch.h"

int main(int argc, char** argv)
{
    return ApplicationLaunch::run(argc, argv);
}
