#pragma once

#include "uikit/VelkSheetPresenter.h"

class VelkProgressVM;

// Shows a VelkProgressVM's sheet over the host while the view model is
// presented. Escape and the window's close button are ignored: a run ends
// through its owner or the sheet's own "Cancel".
class VelkProgressModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    VelkProgressModifier(QWidget* host, VelkProgressVM* vm);
};
