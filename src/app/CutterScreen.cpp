/*
 * Makes the cutter's screen as a plain QWidget, so callers need not know CutterView.
 */
#include "app/CutterScreen.h"

#include "cutter/views/CutterView.h"

QWidget* makeCutterScreen(CutterViewModel* vm, CutterProjectVM* projects, QWidget* parent)
{
    return new CutterView(vm, projects, parent);
}
