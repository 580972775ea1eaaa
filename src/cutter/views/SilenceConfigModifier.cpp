/*
 * Gives the sheet presenter a factory for the sheet, whose dismiss callback clears the same flag
 * that presents it.
 */
#include "cutter/views/SilenceConfigModifier.h"

#include "cutter/views/SilenceConfigSheet.h"

SilenceConfigModifier::SilenceConfigModifier(QWidget* host, VelkBinding<bool> isPresented,
                                             VelkBinding<SilenceConfig> config)
    : VelkSheetPresenter(
          host, isPresented,
          [isPresented, config] { return new SilenceConfigSheet(config, [isPresented] { isPresented.set(false); }); },
          VelkSheetDialog::Sizing::fitsContent, lowersFlag(isPresented))
{
}
