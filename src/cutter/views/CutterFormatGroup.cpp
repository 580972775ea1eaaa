/*
 * Changes an item's output format in two ways. The picker writes to the item at once, while the
 * gear copies the item's format into a draft and raises a flag for the sheet, whose action writes
 * the draft back unless it is cancel. Either way outputFormatChanged brings the picker up to date.
 * The item is held weakly, so the handlers check it before use.
 */
#include "cutter/views/CutterFormatGroup.h"

#include "cutter/views/CutterSymbolButton.h"
#include "uikit/VelkContainerPicker.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkFormatDraft.h"
#include "uikit/VelkFormatModifier.h"

#include <QHBoxLayout>
#include <QToolButton>

CutterFormatGroup::CutterFormatGroup(const std::shared_ptr<CutterItem>& item, QWidget* parent)
    : QWidget(parent)
    , item_(item.get())
    , picker_(new VelkContainerPicker(this))
    , settings_(CutterSymbolButton::make(QStringLiteral("gearshape"), tr("Output format settings"), 16, true,
                                              this))
    , isPresentedFormatEditor_(new VelkFlag(this))
    , draft_(new VelkFormatDraft(this))
    , sheet_(nullptr)
{
    settings_->setObjectName(QStringLiteral("formatSettingsButton"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(picker_);
    layout->addWidget(settings_);

    connect(picker_, &VelkContainerPicker::picked, this, &CutterFormatGroup::pickContainer);
    connect(settings_, &QToolButton::clicked, this, [this] {
        if (!item_)
            return;
        // The draft is refilled before the flag goes up, so the sheet starts from the item's
        // present format and not from what a cancelled edit left in the draft.
        draft_->setValue(item_->outputFormat());
        isPresentedFormatEditor_->setValue(true);
    });
    sheet_ = new VelkFormatModifier(this, isPresentedFormatEditor_->binding(), draft_->binding(), true,
                                    [this](VelkFormatAction action) {
                                        if (item_ && action != VelkFormatAction::cancel)
                                            item_->setOutputFormat(draft_->value());
                                    });
    connect(item.get(), &CutterItem::outputFormatChanged, this, &CutterFormatGroup::showFormat);
    showFormat();
}

CutterFormatGroup::~CutterFormatGroup() = default;

void CutterFormatGroup::pickContainer(VelkFormatID container)
{
    // Without the comparison, picking the current container again would replace the item's other
    // format choices with the container's first ones.
    if (!item_ || container == item_->outputFormat().formatID)
        return;
    item_->setOutputFormat(VelkMediaFormat::firstChoicesFor(container));
}

void CutterFormatGroup::showFormat()
{
    if (!item_)
        return;
    picker_->showContainer(item_->outputFormat().formatID);
}
