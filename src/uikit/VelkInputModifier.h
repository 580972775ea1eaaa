#pragma once

#include "uikit/VelkSheetPresenter.h"

class VelkInputVM;

// Shows a VelkInputVM's sheet over the host while the view model is
// presented. Escape and the window's close button cancel: the sheet hides
// and nothing is called.
class VelkInputModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    VelkInputModifier(QWidget* host, VelkInputVM* vm);
};
