/*
 * Gives the sheet presenter the editor's presented flag, a maker for the view and cancel() for
 * dismissal; the lambdas hold the bare editor pointer, so the editor must outlive them.
 */
#include "converter/OutputNameModifier.h"

#include "converter/OutputNameEditor.h"
#include "converter/OutputNameView.h"

OutputNameModifier::OutputNameModifier(QWidget* host, OutputNameEditor* editor)
    : VelkSheetPresenter(host, editor->isPresentedBinding(), [editor] { return new OutputNameView(editor); },
                         VelkSheetDialog::Sizing::fitsContent, [editor] { editor->cancel(); })
{
}
