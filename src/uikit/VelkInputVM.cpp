/*
 * Holds the state of a one-line text prompt and passes its changes through setters that pair a
 * field with its signal. A caller opens it with show(); edits then arrive through textDidChange(),
 * and save() or cancel() ends the showing. The validation and save functions stay in place until
 * the next show().
 */
#include "uikit/VelkInputVM.h"

#include "core/Published.h"

VelkInputVM::VelkInputVM(QObject* parent)
    : VelkSheetVM(parent)
    , title_(tr("Enter name"))
    , placeholder_(tr("new name"))
{
}

const QString& VelkInputVM::title() const { return title_; }
const QString& VelkInputVM::placeholder() const { return placeholder_; }
const QString& VelkInputVM::text() const { return text_; }
bool VelkInputVM::isSaveDisabled() const { return isSaveDisabled_; }

void VelkInputVM::setTitle(const QString& title)
{
    Published::set(this, title_, title, &VelkInputVM::titleChanged);
}

void VelkInputVM::setPlaceholder(const QString& placeholder)
{
    Published::set(this, placeholder_, placeholder, &VelkInputVM::placeholderChanged);
}

void VelkInputVM::setText(const QString& text)
{
    Published::set(this, text_, text, &VelkInputVM::textChanged);
}

void VelkInputVM::setSaveDisabled(bool isSaveDisabled)
{
    Published::set(this, isSaveDisabled_, isSaveDisabled, &VelkInputVM::isSaveDisabledChanged);
}

void VelkInputVM::show(const QString& text, const QString& title, const QString& placeholder, Validator validate,
                       SaveHandler onSave)
{
    setText(text);
    setTitle(title);
    setPlaceholder(placeholder);
    validate_ = std::move(validate);
    onSave_ = std::move(onSave);
    setSaveDisabled(text.isEmpty());
    setPresented(true);
}

std::optional<QString> VelkInputVM::validationError() const
{
    if (!validate_)
        return std::nullopt;
    return validate_(text_);
}

void VelkInputVM::textDidChange(const QString& text)
{
    setText(text);
    // validationError() reads text_, so the new text has to be stored first. With no validation
    // set the result is empty, and any edit enables Save.
    setSaveDisabled(validationError().has_value());
}

void VelkInputVM::save()
{
    // Hidden before the save function runs, so a function that calls show() leaves the sheet
    // presented; the other order would hide it again.
    setPresented(false);
    if (onSave_) {
        // A copy: the save function may show this sheet again and replace itself.
        const SaveHandler onSave = onSave_;
        onSave(text_);
    }
}

void VelkInputVM::cancel()
{
    setPresented(false);
}
