/*
 * Builds small styled pieces for the cutter's views: fonts reduced from a base font, labels, fade
 * rows and divider lines. The functions keep no state between calls apart from one compiled
 * pattern.
 */
#include "cutter/views/CutterViewStyle.h"

#include "uikit/VelkText.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace CutterViewStyle {

namespace {

// A QFont has either a point size or a pixel size, and the unused one reads as -1. Points keep
// their fraction (10 becomes 8.5 at 0.85); pixels are cut to a whole number (13 becomes 11) and
// never fall below 1.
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

QString oneLine(const QString& text)
{
    // The pair \r\n is tried first, so a Windows line end becomes one space and not two.
    static const QRegularExpression lineBreak(QStringLiteral(R"(\r\n|[\n\r\v\f\x{2028}\x{2029}])"));
    QString line = text;
    return line.replace(lineBreak, QStringLiteral(" "));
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
    VelkText::fitWidth(length, 50, QStringLiteral("00.00"));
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
    // Plain lines are drawn in the foreground role, so this takes their colour from the palette.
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
