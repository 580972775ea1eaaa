#pragma once

#include "uikit/VelkSheetPresenter.h"

class OutputNameEditor;

// Shows the output-name sheet over the host while the editor is presented;
// Escape and the window's close button cancel.
class OutputNameModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    OutputNameModifier(QWidget* host, OutputNameEditor* editor);
};
