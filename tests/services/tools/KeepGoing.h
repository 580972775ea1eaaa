#pragma once

#include "services/tools/ToolTick.h"

// A tool run's tick that never asks it to stop: for runs a test lets end by
// themselves.
inline const ToolTick keepGoing = [](double) { return false; };
