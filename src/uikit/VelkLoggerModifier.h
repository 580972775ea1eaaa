#pragma once

#include "uikit/VelkSheetPresenter.h"

// Shows the log viewer over the host while the Boolean is true. Each
// presentation starts afresh (all levels, no search text) and loads the
// current log file. Escape and the window's close button close it as
// "Close" does.
class VelkLoggerModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    VelkLoggerModifier(QWidget* host, const VelkBinding<bool>& isPresented);
};
