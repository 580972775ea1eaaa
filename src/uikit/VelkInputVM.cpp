#include "uikit/VelkInputVM.h"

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
    title_ = title;
    emit titleChanged(title_);
}

void VelkInputVM::setPlaceholder(const QString& placeholder)
{
    placeholder_ = placeholder;
    emit placeholderChanged(placeholder_);
}

void VelkInputVM::setText(const QString& text)
{
    text_ = text;
    emit textChanged(text_);
}

void VelkInputVM::setSaveDisabled(bool isSaveDisabled)
{
    isSaveDisabled_ = isSaveDisabled;
    emit isSaveDisabledChanged(isSaveDisabled_);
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
    setSaveDisabled(validationError().has_value());
}

void VelkInputVM::save()
{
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
