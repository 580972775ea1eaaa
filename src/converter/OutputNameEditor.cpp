/*
 * Holds the typed name while the sheet is open; accept() alone passes it to the row, which is held
 * weakly, so the sheet still closes when the row has gone meanwhile.
 */
#include "converter/OutputNameEditor.h"

#include "converter/ConvertItemVM.h"
#include "core/Published.h"

OutputNameEditor::OutputNameEditor(QObject* parent)
    : VelkSheetVM(parent)
{
}

void OutputNameEditor::setText(const QString& text)
{
    Published::set(this, text_, text, &OutputNameEditor::textChanged);
}

void OutputNameEditor::begin(const std::shared_ptr<ConvertItemVM>& control)
{
    control_ = control;
    const std::optional<ConvertingItem> item = control ? control->item() : std::nullopt;
    setText(item ? item->outFileName() : QString());
    setPresented(true);
}

bool OutputNameEditor::isAcceptable() const
{
    return ConvertItemVM::isAcceptableOutputName(text_);
}

void OutputNameEditor::accept()
{
    // The lock keeps the row alive for the length of the rename.
    if (const std::shared_ptr<ConvertItemVM> control = control_.lock(); control && isAcceptable())
        control->rename(text_);
    setPresented(false);
}

void OutputNameEditor::cancel()
{
    setPresented(false);
}
