/*
 * Builds the prompt's widgets once and keeps them in step with the view model. Texts and the
 * cancel button's visibility are copied in at construction and then follow the change signals;
 * clicks travel the other way, through one shared lambda into respond(). The view does not close
 * itself: that follows from the view model's presented flag.
 */
#include "uikit/VelkPromptView.h"

#include "uikit/VelkPromptVM.h"
#include "uikit/VelkText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VelkPromptView::VelkPromptView(VelkPromptVM* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , title_(VelkText::sheetTitle(vm->title(), this))
    , text_(VelkText::plainLabel(this))
    , yes_(VelkText::sheetButton(tr("&Yes"), 60, this))
    , no_(VelkText::sheetButton(tr("&No"), 60, this))
    , cancel_(VelkText::sheetButton(tr("&Cancel"), 60, this))
{
    title_->setObjectName(QStringLiteral("promptTitle"));
    text_->setObjectName(QStringLiteral("promptText"));
    text_->setFont(VelkText::subheadline(font()));
    text_->setWordWrap(true);
    // With wrapping on, this cap makes a long text grow downwards instead of widening the sheet
    // past it.
    text_->setMaximumWidth(400);
    VelkText::makeSecondary(text_);
    yes_->setObjectName(QStringLiteral("yesButton"));
    no_->setObjectName(QStringLiteral("noButton"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Return answers yes; Escape reaches the sheet's dismiss handler, which
    // answers cancel only where cancel is offered.
    yes_->setDefault(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(title_);
    texts->addWidget(text_);

    // Placed by their roles in the order of the desktop's own dialogs; each
    // answers for itself, the box only lays them out.
    auto* answers = new QDialogButtonBox(this);
    answers->addButton(yes_, QDialogButtonBox::YesRole);
    answers->addButton(no_, QDialogButtonBox::NoRole);
    answers->addButton(cancel_, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addWidget(answers);

    // The signals connected below report later changes only, so the values of this moment are set
    // by hand. The title label already got its text when it was created.
    setWindowTitle(vm->title());
    text_->setText(vm->text());
    // Hidden, not left out, so that allowCancelChanged can bring it back while the view exists.
    cancel_->setVisible(vm->allowCancel());
    connect(vm, &VelkPromptVM::titleChanged, this, [this](const QString& title) {
        title_->setText(title);
        setWindowTitle(title);
    });
    connect(vm, &VelkPromptVM::textChanged, text_, &QLabel::setText);
    connect(vm, &VelkPromptVM::allowCancelChanged, cancel_, &QWidget::setVisible);

    // Copied into each click connection, since this local is gone once the constructor returns.
    // The guarded pointer turns null with the view model, and a click then does nothing.
    const auto answer = [this](VelkPromptResponse response) {
        if (vm_)
            vm_->respond(response);
    };
    connect(yes_, &QPushButton::clicked, this, [answer] { answer(VelkPromptResponse::yes); });
    connect(no_, &QPushButton::clicked, this, [answer] { answer(VelkPromptResponse::no); });
    connect(cancel_, &QPushButton::clicked, this, [answer] { answer(VelkPromptResponse::cancel); });
}

QPushButton* VelkPromptView::yesButton() const { return yes_; }
QPushButton* VelkPromptView::noButton() const { return no_; }
QPushButton* VelkPromptView::cancelButton() const { return cancel_; }
