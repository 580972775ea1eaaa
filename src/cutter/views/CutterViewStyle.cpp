#include "cutter/views/CutterViewStyle.h"

#include "uikit/VelkText.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace CutterViewStyle {

namespace {

QFont scaled(const QFont& base, double factor)
{
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * factor)));
    return font;
}

} // namespace

QFont caption(const QFont& base)
{
    return scaled(base, 0.85);
}

QFont caption2(const QFont& base)
{
    return scaled(base, 0.8);
}

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    QLabel* label = VelkText::plainLabel(parent);
    label->setText(text);
    label->setFont(caption(label->font()));
    VelkText::makeSecondary(label);
    return label;
}

QHBoxLayout* fadeRow(QCheckBox* toggle, QLineEdit* length, QLabel* unit)
{
    length->setFixedWidth(50);
    auto* row = new QHBoxLayout;
    row->addWidget(toggle);
    row->addWidget(length);
    row->addWidget(unit);
    row->addStretch();
    return row;
}

QFrame* verticalDivider(int height, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(height);
    return line;
}

QFrame* horizontalDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace CutterViewStyle
