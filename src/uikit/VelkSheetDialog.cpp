#include "uikit/VelkSheetDialog.h"

#include <QGuiApplication>
#include <QVBoxLayout>

VelkSheetDialog::VelkSheetDialog(QWidget* host, QWidget* content, Sizing sizing, std::function<void()> onDismissRequest)
    : QDialog(host)
    , content_(content)
    , onDismissRequest_(std::move(onDismissRequest))
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    if (sizing == Sizing::fitsContent)
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* VelkSheetDialog::content() const
{
    return content_;
}

void VelkSheetDialog::closeSheet()
{
    // No finished() or rejected() signal: the view model already knows.
    hide();
    deleteLater();
}

void VelkSheetDialog::reject()
{
    if (onDismissRequest_)
        onDismissRequest_();
}
