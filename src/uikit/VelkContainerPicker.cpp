/*
 * Fills a combo box from VelkFormatID::allCases() in that list's order, so a row of the box and an
 * index into the list mean the same container. The user's picks go out through picked(), and
 * showContainer() sets the row from outside.
 */
#include "uikit/VelkContainerPicker.h"

#include "uikit/VelkText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

VelkContainerPicker::VelkContainerPicker(QWidget* parent)
    : QWidget(parent)
    , combo_(new QComboBox(this))
{
    QLabel* label = VelkText::plainLabel(this);
    label->setText(tr("Format"));
    VelkText::makeSecondary(label);
    for (const VelkFormatID& container : VelkFormatID::allCases())
        combo_->addItem(container.rawValue());
    combo_->setObjectName(QStringLiteral("formatPicker"));
    // At least 150 wide, wider where the font needs it.
    setMinimumWidth(150);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(combo_, 1);

    // "activated" is the user's pick only.
    connect(combo_, &QComboBox::activated, this, [this](int position) {
        if (position >= 0 && position < VelkFormatID::allCases().size())
            emit picked(VelkFormatID::allCases().at(position));
    });
}

void VelkContainerPicker::showContainer(VelkFormatID container)
{
    // Changing the index makes the combo box emit its own change signals; they are held back for
    // whoever listens to comboBox() directly.
    const QSignalBlocker blocker(combo_);
    // A container that is not in the list gives -1, which leaves the box with no row chosen.
    combo_->setCurrentIndex(int(VelkFormatID::allCases().indexOf(container)));
}
