#include "uikit/VelkText.h"

#include <QLabel>
#include <QWidget>

namespace VelkText {

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont headline(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

QFont subheadline(const QFont& base)
{
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.92);
    return font;
}

void makeSecondary(QWidget* widget)
{
    widget->setForegroundRole(QPalette::PlaceholderText);
}

QPushButton* sheetButton(const QString& title, int minimumWidth, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumWidth(minimumWidth);
    return button;
}

} // namespace VelkText
