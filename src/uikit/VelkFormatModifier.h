#pragma once

#include "services/media/VelkMediaFormat.h"
#include "uikit/VelkFormatView.h"
#include "uikit/VelkSheetPresenter.h"

// Shows the output-format sheet over the host while the flag is true, editing
// the bound format in place. Escape and the window's close button do what
// "Cancel" does, so the caller always hears how the sheet ended.
class VelkFormatModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    VelkFormatModifier(QWidget* host, VelkBinding<bool> isPresented, VelkBinding<VelkMediaFormat> format,
                       bool showApplyToAll, VelkFormatView::ActionHandler onAction);
};
