/*
 * Gives the sheet presenter a function that builds a new view over the caller's bindings, and one
 * for dismissal that goes through the same close() as the buttons, with cancel as the action.
 */
#include "uikit/VelkFormatModifier.h"

VelkFormatModifier::VelkFormatModifier(QWidget* host, VelkBinding<bool> isPresented,
                                       VelkBinding<VelkMediaFormat> format, bool showApplyToAll,
                                       VelkFormatView::ActionHandler onAction)
    : VelkSheetPresenter(
          host, isPresented,
          [isPresented, format, showApplyToAll, onAction] {
              return new VelkFormatView(format, isPresented, showApplyToAll, onAction);
          },
          VelkSheetDialog::Sizing::fitsContent,
          [isPresented, onAction] { VelkFormatView::close(isPresented, onAction, VelkFormatAction::cancel); })
{
}
