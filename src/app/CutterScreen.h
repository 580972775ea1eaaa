#pragma once

#include "app/CutterProjectVM.h"

class CutterViewModel;
class QWidget;

// The cutter tab's screen for one cutter view model. The window calls it
// once for every new view model (each new current project) and drops the
// screen of the one before. `projects` is the project controller, which the
// cutter's screens use to open dropped projects after the unsaved-changes
// question.
QWidget* makeCutterScreen(CutterViewModel* vm, CutterProjectVM* projects, QWidget* parent);
