#include "app/ToolSwitch.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

ToolSwitch::ToolSwitch(QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList titles{tr("Converter"), tr("Cutter")};
    for (int tab = 0; tab < titles.size(); ++tab) {
        auto* button = new QToolButton(this);
        button->setText(titles.at(tab));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(96);
        button->setObjectName(tab == 0 ? QStringLiteral("converterSegment") : QStringLiteral("cutterSegment"));
        group_->addButton(button, tab);
        layout->addWidget(button);
    }
    group_->button(0)->setChecked(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int tab, bool checked) {
        if (checked && !showing_)
            emit picked(tab);
    });
}

void ToolSwitch::setCurrent(int tab)
{
    QAbstractButton* target = group_->button(tab);
    if (!target)
        return;
    showing_ = true;
    target->setChecked(true);
    showing_ = false;
}

int ToolSwitch::current() const
{
    return group_->checkedId();
}

QAbstractButton* ToolSwitch::button(int tab) const
{
    return group_->button(tab);
}
