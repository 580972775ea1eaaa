#include "converter/ConvertingSettingView.h"

#include "converter/ConvertingViewModel.h"
#include "converter/TintedSymbol.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkFormatDraft.h"
#include "uikit/VelkFormatModifier.h"
#include "uikit/VelkText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

ConvertingSettingView::ConvertingSettingView(ConvertingViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , picker_(new QComboBox(this))
    , settings_(new QToolButton(this))
    , isPresentFmtSettings_(new VelkFlag(this))
    , bakFormat_(new VelkFormatDraft(this))
{
    QLabel* label = VelkText::plainLabel(this);
    label->setText(tr("Format"));
    VelkText::makeSecondary(label);
    for (const VelkFormatID& container : VelkFormatID::allCases())
        picker_->addItem(container.rawValue());
    picker_->setObjectName(QStringLiteral("formatPicker"));
    settings_->setObjectName(QStringLiteral("formatSettingsButton"));
    settings_->setAutoRaise(true);
    settings_->setIcon(TintedSymbol::pixmap(QStringLiteral("gearshape"), 16, palette().color(QPalette::PlaceholderText),
                                            devicePixelRatioF()));

    auto* pickerBox = new QWidget(this);
    pickerBox->setFixedWidth(150);
    auto* pickerLayout = new QHBoxLayout(pickerBox);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->addWidget(label);
    pickerLayout->addWidget(picker_, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(pickerBox);
    layout->addWidget(settings_);

    // "activated" is the user's pick only: showing the default never writes it back.
    connect(picker_, &QComboBox::activated, this, [this](int position) {
        if (vm_ && position >= 0 && position < VelkFormatID::allCases().size())
            vm_->chooseDefaultContainer(VelkFormatID::allCases().at(position));
    });
    connect(settings_, &QToolButton::clicked, this, &ConvertingSettingView::openSheet);
    connect(vm, &ConvertingViewModel::defOutputFormatChanged, this, &ConvertingSettingView::refresh);
    connect(&vm->mediaList(), &VelkListBase::itemsChanged, this, &ConvertingSettingView::refresh);

    new VelkFormatModifier(this, isPresentFmtSettings_->binding(), bakFormat_->binding(), true,
                           [this](VelkFormatAction action) {
                               if (!vm_ || action == VelkFormatAction::cancel)
                                   return;
                               vm_->adoptDefaultFormat(bakFormat_->value(), action == VelkFormatAction::applyToAll);
                           });
    refresh();
}

void ConvertingSettingView::refresh()
{
    if (!vm_)
        return;
    const QSignalBlocker blocker(picker_);
    picker_->setCurrentIndex(int(VelkFormatID::allCases().indexOf(vm_->defOutputFormat().formatID)));
    const bool hasItems = !vm_->mediaList().isEmpty();
    picker_->setEnabled(hasItems);
    settings_->setEnabled(hasItems);
}

void ConvertingSettingView::openSheet()
{
    if (!vm_)
        return;
    bakFormat_->setValue(vm_->defOutputFormat());
    isPresentFmtSettings_->setValue(true);
}
