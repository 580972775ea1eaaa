#pragma once

#include "cutter/model/SilenceConfig.h"
#include "uikit/VelkSheetPresenter.h"

// Shows the silence detection settings sheet over the host while the flag is
// true, made afresh each time from the current settings. Escape and the
// window's close button do what "Cancel" does.
class SilenceConfigModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    SilenceConfigModifier(QWidget* host, VelkBinding<bool> isPresented, VelkBinding<SilenceConfig> config);
};
