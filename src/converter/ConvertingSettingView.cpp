/*
 * Connects the default-format controls of the bottom bar to the view model in both directions. On
 * the view model's signals, refresh() carries the default format and the list's emptiness to the
 * picker and the gear; picks go the other way through chooseDefaultContainer. The sheet edits a
 * draft, so the default stays as it is until an action other than cancel hands the draft to
 * adoptDefaultFormat.
 */
#include "converter/ConvertingSettingView.h"

#include "converter/ConvertingViewModel.h"
#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"
#include "uikit/VelkContainerPicker.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkFormatDraft.h"
#include "uikit/VelkFormatModifier.h"
#include "uikit/VelkIconButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

// vm must not be null here, as its signals and media list are used at once. Later calls check vm_,
// which turns null when the view model is destroyed.
ConvertingSettingView::ConvertingSettingView(ConvertingViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , vm_(vm)
    , picker_(new VelkContainerPicker(this))
    , settings_(new QToolButton(this))
    , isPresentFmtSettings_(new VelkFlag(this))
    , bakFormat_(new VelkFormatDraft(this))
{
    settings_->setObjectName(QStringLiteral("formatSettingsButton"));
    settings_->setAutoRaise(true);
    VelkIconButton::describe(settings_, tr("Output format settings"));
    settings_->setIcon(TintedSymbol::icon(QStringLiteral("gearshape"), 16, SecondaryColour::onWindow(palette()), this));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(picker_);
    layout->addWidget(settings_);

    // The user's picks only: showing the default never writes it back.
    connect(picker_, &VelkContainerPicker::picked, this, [this](VelkFormatID container) {
        if (vm_)
            vm_->chooseDefaultContainer(container);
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

QComboBox* ConvertingSettingView::picker() const
{
    return picker_->comboBox();
}

void ConvertingSettingView::refresh()
{
    if (!vm_)
        return;
    picker_->showContainer(vm_->defOutputFormat().formatID);
    const bool hasItems = !vm_->mediaList().isEmpty();
    picker_->setEnabled(hasItems);
    settings_->setEnabled(hasItems);
}

void ConvertingSettingView::openSheet()
{
    if (!vm_)
        return;
    // The draft is filled before the flag goes up, so the sheet does not open on the values of an
    // earlier, cancelled edit.
    bakFormat_->setValue(vm_->defOutputFormat());
    isPresentFmtSettings_->setValue(true);
}
