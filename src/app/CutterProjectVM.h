#pragma once

#include "cutter/model/CutterJob.h"
#include "uikit/VelkProjectVM.h"

// The project document controller of cutter projects.
using CutterProjectVM = VelkProjectVM<CutterJob>;
using CutterProject = VelkProject<CutterJob>;
