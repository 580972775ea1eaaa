/*
 * Hands the presenter a factory for the log view and a closing function, both built from one
 * binding.
 */
#include "uikit/VelkLoggerModifier.h"

#include "uikit/VelkLoggerView.h"

VelkLoggerModifier::VelkLoggerModifier(QWidget* host, const VelkBinding<bool>& isPresented)
    : VelkSheetPresenter(host, isPresented, [isPresented] { return new VelkLoggerView(isPresented); },
                         VelkSheetDialog::Sizing::resizable, lowersFlag(isPresented))
{
}
