#include "uikit/VelkPullDownBox.h"

#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

VelkPullDownBox::VelkPullDownBox(QWidget* parent)
    : QWidget(parent)
    , label_(VelkText::plainLabel(this))
    , button_(new QToolButton(this))
    , menu_(new QMenu(this))
{
    setFixedSize(200, 23);
    label_->setObjectName(QStringLiteral("pullDownText"));
    button_->setObjectName(QStringLiteral("pullDownButton"));
    button_->setAutoRaise(true);
    button_->setArrowType(Qt::DownArrow);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setMenu(menu_);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 2, 0);
    layout->setSpacing(4);
    layout->addWidget(label_, 1);
    layout->addWidget(button_);
}

QString VelkPullDownBox::text() const
{
    return label_->text();
}

void VelkPullDownBox::setText(const QString& text)
{
    label_->setText(text);
}

QStringList VelkPullDownBox::options() const
{
    return options_;
}

void VelkPullDownBox::setOptions(const QStringList& options)
{
    if (options == options_)
        return;
    options_ = options;
    menu_->clear();
    for (qsizetype position = 0; position < options_.size(); ++position) {
        // Data, not a mnemonic: "&" shows as it stands.
        QString title = options_.at(position);
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(title);
        connect(action, &QAction::triggered, this, [this, position] { emit picked(position); });
    }
    button_->setEnabled(!options_.isEmpty());
}

QMenu* VelkPullDownBox::menu() const
{
    return menu_;
}

void VelkPullDownBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline(Qt::gray);
    outline.setAlphaF(0.2f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.drawPath(shape);
}

void VelkPullDownBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && button_->isEnabled()) {
        button_->showMenu();
        return;
    }
    QWidget::mousePressEvent(event);
}
