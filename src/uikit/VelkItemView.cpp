#include "uikit/VelkItemView.h"

#include "core/VelkItem.h"
#include "uikit/VelkStyle.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The row's content height; the padding comes around it.
constexpr int contentHeight = 23;
constexpr int padding = 6;

} // namespace

VelkItemView::VelkItemView(const VelkItem& item, QWidget* parent)
    : QWidget(parent)
    , title_(VelkText::plainLabel(this))
    , subtitle_(VelkText::plainLabel(this))
    , description_(VelkText::plainLabel(this))
{
    title_->setObjectName(QStringLiteral("itemTitle"));
    subtitle_->setObjectName(QStringLiteral("itemSubtitle"));
    description_->setObjectName(QStringLiteral("itemDescription"));
    title_->setText(item.displayTitle());
    subtitle_->setText(item.displaySubtitle());
    description_->setText(item.displayDescription());
    // A long title gives way before the columns beside it.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_->setMinimumWidth(40);
    subtitle_->setMaximumWidth(180);
    description_->setMaximumWidth(200);
    VelkText::makeSecondary(subtitle_);
    VelkText::makeSecondary(description_);
    subtitle_->setVisible(!subtitle_->text().isEmpty());
    for (QLabel* label : {title_, subtitle_, description_})
        label->setToolTip(label->text());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(title_, 1);
    layout->addWidget(subtitle_);
    layout->addWidget(description_);
    setFixedHeight(contentHeight + 2 * padding);
}

QLabel* VelkItemView::titleLabel() const
{
    return title_;
}

QLabel* VelkItemView::subtitleLabel() const
{
    return subtitle_;
}

QLabel* VelkItemView::descriptionLabel() const
{
    return description_;
}

void VelkItemView::paintEvent(QPaintEvent*)
{
    const VelkStyle style = VelkStyle::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), style.cornerRadius, style.cornerRadius);
    painter.fillPath(shape, style.surface.resolve(palette()));
}
