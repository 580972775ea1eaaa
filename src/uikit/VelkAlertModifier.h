#pragma once

#include "uikit/VelkSheetPresenter.h"

class VelkAlertVM;

// Shows a VelkAlertVM's sheet over the host while the view model is presented.
// Escape and the window's close button close it as "OK" does.
class VelkAlertModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    VelkAlertModifier(QWidget* host, VelkAlertVM* vm);
};
