/*
 * Lays out the prompt's widgets and keeps them in step with a VelkInputVM in both directions.
 * Model signals update the widgets, while user edits and button presses go back through the
 * model's methods. The error label has no signal of its own: it is refreshed whenever the text is
 * shown. The model is not owned; the constructor needs a live one, and later uses check the
 * QPointer.
 */
#include "uikit/VelkInputView.h"

#include "uikit/VelkInputVM.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VelkInputView::VelkInputView(VelkInputVM* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , title_(VelkText::sheetTitle(vm->title(), this))
    , field_(new QLineEdit(this))
    , error_(VelkText::plainLabel(this))
    , cancel_(VelkText::sheetButton(tr("Cancel"), 60, this))
    , save_(VelkText::sheetButton(tr("Save"), 60, this))
{
    title_->setObjectName(QStringLiteral("inputTitle"));
    field_->setObjectName(QStringLiteral("inputField"));
    field_->setMinimumWidth(400);
    error_->setObjectName(QStringLiteral("inputError"));
    error_->setWordWrap(true);
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, QColor(Qt::red));
    error_->setPalette(red);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setDefault(true);

    auto* fields = new QVBoxLayout;
    fields->addWidget(title_);
    fields->addWidget(field_);
    fields->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setAlignment(buttons, Qt::AlignRight);

    // The signals report later changes only, so the present values are read once here; without
    // this a view made after show() would open with a blank field.
    setWindowTitle(vm->title());
    field_->setPlaceholderText(vm->placeholder());
    showText(vm->text());
    save_->setEnabled(!vm->isSaveDisabled());
    connect(vm, &VelkInputVM::titleChanged, this, [this](const QString& title) {
        title_->setText(title);
        setWindowTitle(title);
    });
    connect(vm, &VelkInputVM::placeholderChanged, field_, &QLineEdit::setPlaceholderText);
    connect(vm, &VelkInputVM::textChanged, this, &VelkInputView::showText);
    connect(vm, &VelkInputVM::isSaveDisabledChanged, save_, [this](bool disabled) { save_->setEnabled(!disabled); });

    // textEdited comes from the user only, so showing the model's text never writes back.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (vm_)
            vm_->textDidChange(text);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->cancel();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->save();
    });
}

QLineEdit* VelkInputView::field() const { return field_; }
QLabel* VelkInputView::errorLabel() const { return error_; }
QPushButton* VelkInputView::cancelButton() const { return cancel_; }
QPushButton* VelkInputView::saveButton() const { return save_; }

void VelkInputView::showText(const QString& text)
{
    // When the user types, the model's signal brings back the text the field already has. Setting
    // it again would move the cursor to the end and lose the undo history.
    if (field_->text() != text)
        field_->setText(text);
    // Runs even when the field already matches, which is the usual case while typing: the text is
    // new to the validation though not to the field.
    showValidation();
}

void VelkInputView::showValidation()
{
    // A model that is gone counts as having no message, so the label is emptied and hidden.
    const std::optional<QString> message = vm_ ? vm_->validationError() : std::nullopt;
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
}
