/*
 * Builds the alert's widgets once, copies the view model's current texts into them and then
 * follows its two change signals. The button works the other way: a click clears the presented
 * flag on the view model, and taking the sheet down is left to whoever watches that flag.
 */
#include "uikit/VelkAlertView.h"

#include "uikit/VelkAlertVM.h"
#include "uikit/VelkText.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VelkAlertView::VelkAlertView(VelkAlertVM* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , title_(VelkText::sheetTitle(vm->title(), this))
    , message_(VelkText::plainLabel(this))
    , ok_(VelkText::sheetButton(tr("OK"), 60, this))
{
    title_->setObjectName(QStringLiteral("alertTitle"));
    message_->setObjectName(QStringLiteral("alertMessage"));
    message_->setFont(VelkText::subheadline(font()));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A wrapped label asks for little width; give long messages room to read.
    message_->setMinimumWidth(300);
    message_->setMaximumWidth(420);
    VelkText::makeSecondary(message_);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(message_);
    layout->addWidget(ok_, 0, Qt::AlignRight);

    setWindowTitle(vm->title());
    message_->setText(vm->message());
    // One title feeds both the label and the window title, so the two change together.
    connect(vm, &VelkAlertVM::titleChanged, this, [this](const QString& title) {
        title_->setText(title);
        setWindowTitle(title);
    });
    connect(vm, &VelkAlertVM::messageChanged, message_, &QLabel::setText);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // vm_ is a QPointer and turns null when the view model is destroyed, so a late click does
        // nothing.
        if (vm_)
            vm_->setPresented(false);
    });
}

QPushButton* VelkAlertView::okButton() const
{
    return ok_;
}
