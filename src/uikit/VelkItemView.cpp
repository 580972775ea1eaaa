#include "uikit/VelkItemView.h"

#include "core/VelkItem.h"
#include "uikit/VelkElidedLabel.h"
#include "uikit/VelkStyle.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The row's content height; the padding comes around it.
constexpr int contentHeight = 23;
constexpr int padding = 6;

} // namespace

VelkItemView::VelkItemView(const VelkItem& item, QWidget* parent)
    : QWidget(parent)
    , title_(new VelkElidedLabel(this))
    , subtitle_(new VelkElidedLabel(this))
    , description_(new VelkElidedLabel(this))
{
    title_->setObjectName(QStringLiteral("itemTitle"));
    subtitle_->setObjectName(QStringLiteral("itemSubtitle"));
    description_->setObjectName(QStringLiteral("itemDescription"));
    const QString texts[] = {item.displayTitle(), item.displaySubtitle(), item.displayDescription()};
    const QList<VelkElidedLabel*> labels{title_, subtitle_, description_};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        labels.at(i)->setFullText(texts[i]);
        // The whole text stays in the tooltip when the label is cut short.
        labels.at(i)->setToolTip(VelkText::plainToolTip(texts[i]));
    }
    // A long title gives way before the columns beside it; the columns take
    // the width of their text, and give way in turn only when the row
    // cannot hold them beside the title's least.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_->setMinimumWidth(40);
    VelkText::makeSecondary(subtitle_);
    VelkText::makeSecondary(description_);
    subtitle_->setVisible(!texts[1].isEmpty());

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

QSize VelkItemView::sizeHint() const
{
    return {QWidget::sizeHint().width(), contentHeight + 2 * padding};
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
