#include "uikit/VelkItemView.h"

#include "core/VelkItem.h"
#include "uikit/VelkStyle.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The row's content height; the padding comes around it.
constexpr int contentHeight = 23;
constexpr int padding = 6;

} // namespace

VelkItemView::VelkItemView(const VelkItem& item, QWidget* parent)
    : QWidget(parent)
    , texts_{item.displayTitle(), item.displaySubtitle(), item.displayDescription()}
    , title_(VelkText::plainLabel(this))
    , subtitle_(VelkText::plainLabel(this))
    , description_(VelkText::plainLabel(this))
{
    title_->setObjectName(QStringLiteral("itemTitle"));
    subtitle_->setObjectName(QStringLiteral("itemSubtitle"));
    description_->setObjectName(QStringLiteral("itemDescription"));
    title_->setText(texts_.at(0));
    subtitle_->setText(texts_.at(1));
    description_->setText(texts_.at(2));
    // A long title gives way before the columns beside it; the columns take
    // the width of their text, up to their limit.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_->setMinimumWidth(40);
    const auto column = [](QLabel* label, int limit) {
        label->setMaximumWidth(limit);
        label->setFixedWidth(std::min(limit, label->fontMetrics().horizontalAdvance(label->text()) + 2));
    };
    column(subtitle_, 180);
    column(description_, 200);
    VelkText::makeSecondary(subtitle_);
    VelkText::makeSecondary(description_);
    subtitle_->setVisible(!subtitle_->text().isEmpty());
    const QList<QLabel*> labels{title_, subtitle_, description_};
    for (qsizetype i = 0; i < labels.size(); ++i)
        labels.at(i)->setToolTip(VelkText::plainToolTip(texts_.at(i)));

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

void VelkItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void VelkItemView::elide()
{
    // The whole text stays in the tooltip.
    const QList<QLabel*> labels{title_, subtitle_, description_};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        QLabel* label = labels.at(i);
        label->setText(label->fontMetrics().elidedText(texts_.at(i), Qt::ElideRight, label->contentsRect().width()));
    }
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
