#pragma once

#include "uikit/VelkSheetPresenter.h"

class VelkPromptVM;

// Shows a VelkPromptVM's sheet over the host while the view model is
// presented. Escape and the window's close button answer cancel when the
// prompt offers it; otherwise they are ignored, so the owner always gets an
// answer.
class VelkPromptModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    VelkPromptModifier(QWidget* host, VelkPromptVM* vm);
};
