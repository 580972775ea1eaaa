/*
 * Shows the model's fraction as a bar and a line of text, both set in showValue(). The constructor
 * calls it once for the value already there, and valueChanged drives it from then on. "Cancel"
 * runs the other way, into the model's cancel().
 */
#include "uikit/VelkProgressView.h"

#include "uikit/VelkProgressVM.h"
#include "uikit/VelkSymbol.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Steps of the bar: fine enough for a tenth of a percent.
constexpr int barSteps = 1000;
} // namespace

VelkProgressView::VelkProgressView(VelkProgressVM* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , label_(VelkText::plainLabel(this))
    , bar_(new QProgressBar(this))
    , cancel_(VelkText::sheetButton(tr("Cancel"), 60, this))
{
    setFixedWidth(480);
    setWindowTitle(tr("Progress"));
    label_->setObjectName(QStringLiteral("progressLabel"));
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, barSteps);
    bar_->setTextVisible(false);
    // Not the default: Return must not stop the work by chance.
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setIcon(VelkSymbol::icon(QStringLiteral("xmark")));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);

    // The model must exist while the view is built; if it is destroyed later, vm_ turns null and
    // the button does nothing.
    showValue(vm->value());
    connect(vm, &VelkProgressVM::valueChanged, this, &VelkProgressView::showValue);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->cancel();
    });
}

QLabel* VelkProgressView::label() const { return label_; }
QProgressBar* VelkProgressView::bar() const { return bar_; }
QPushButton* VelkProgressView::cancelButton() const { return cancel_; }

void VelkProgressView::showValue(float value)
{
    label_->setText(VelkProgressVM::labelText(value));
    // Rounded, not cut off: 0.29 as a float lies just below 0.29, so cutting would give step 289
    // instead of 290.
    bar_->setValue(int(std::lround(double(value) * barSteps)));
}
