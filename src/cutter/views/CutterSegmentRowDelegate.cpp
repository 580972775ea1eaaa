/*
 * Paints a segment row by hand and tells where its buttons are. The static layout() works out each
 * rectangle from the row's rect, the row count and the font, and paint() and sizeHint() both use
 * it; a caller that hit-tests with buttonAt() has to pass the same three values to match what was
 * painted. Hover and pressed state is set from outside and only read in paint(), so a change shows
 * at the next repaint. Icons are loaded once in the constructor, indexed by the Button value.
 */
#include "cutter/views/CutterSegmentRowDelegate.h"

#include "cutter/views/CutterSegmentListModel.h"
#include "cutter/views/CutterViewStyle.h"
#include "uikit/SecondaryColour.h"
#include "uikit/VelkListRow.h"
#include "uikit/VelkSymbol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int paddingX = 4;
constexpr int paddingY = 2;
constexpr int spacing = 6;
constexpr int labelWidth = 150;
constexpr int timeWidth = 70;
constexpr int buttonPadding = 3;

// Grows with the font but never falls below 16: a font 13 high gives 16, one 22 high gives 22.
int iconSize(const QFont& font)
{
    return std::max(16, QFontMetrics(font).height());
}

// 347 goes to 34, then 3, which makes three digits. Zero and negative values count as one.
int digits(int value)
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

} // namespace

// The gaps between the buttons, and any strip above or below them, belong to no button and give
// none.
CutterSegmentRowDelegate::Button CutterSegmentRowDelegate::Layout::buttonAt(QPoint point) const
{
    for (const Button button : {Button::edit, Button::preview, Button::remove}) {
        if (buttonRect(button).contains(point))
            return button;
    }
    return Button::none;
}

QRect CutterSegmentRowDelegate::Layout::buttonRect(Button button) const
{
    switch (button) {
    case Button::edit:
        return edit;
    case Button::preview:
        return preview;
    case Button::remove:
        return remove;
    case Button::none:
        break;
    }
    return {};
}

CutterSegmentRowDelegate::CutterSegmentRowDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    for (const Button button : {Button::edit, Button::preview, Button::remove})
        icons_[int(button)] = VelkSymbol::icon(symbolName(button));
}

// Places the parts from left to right and never looks at the row's right edge, which is why
// sizeHint() can pass an empty rectangle and read the needed width off the last button.
CutterSegmentRowDelegate::Layout CutterSegmentRowDelegate::layout(const QRect& row, int rowCount, const QFont& font)
{
    const QFontMetrics caption(CutterViewStyle::caption(font));
    const QRect inner = row.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    const int top = inner.top();
    const int height = inner.height();
    int x = inner.left();
    // Hands out the next column and moves x past it and the gap. In a row starting at 0, a number
    // 20 wide begins at 4, the label at 30 and the start time at 186.
    auto take = [&](int width) {
        const QRect rect(x, top, width, height);
        x += width + spacing;
        return rect;
    };
    Layout layout;
    // As wide as the largest number of the list, so the columns line up.
    layout.number = take(caption.horizontalAdvance(QLatin1Char('#') + QString(digits(std::max(1, rowCount)), QLatin1Char('0'))));
    layout.label = take(labelWidth);
    layout.start = take(timeWidth);
    layout.arrow = take(caption.horizontalAdvance(QStringLiteral("→")));
    layout.end = take(timeWidth);
    layout.length = take(timeWidth);
    // With an icon of 16 the button is 22 square; in an inner height of 26 it starts 2 below the
    // top.
    const int button = iconSize(font) + 2 * buttonPadding;
    const int buttonTop = top + (height - button) / 2;
    for (QRect* rect : {&layout.edit, &layout.preview, &layout.remove}) {
        *rect = QRect(x, buttonTop, button, button);
        x += button + spacing;
    }
    return layout;
}

QString CutterSegmentRowDelegate::toolTip(Button button)
{
    switch (button) {
    case Button::edit:
        return QCoreApplication::translate("CutterSegmentRowDelegate", "Edit");
    case Button::preview:
        return QCoreApplication::translate("CutterSegmentRowDelegate", "Preview");
    case Button::remove:
        return QCoreApplication::translate("CutterSegmentRowDelegate", "Delete");
    case Button::none:
        break;
    }
    return {};
}

QString CutterSegmentRowDelegate::symbolName(Button button)
{
    switch (button) {
    case Button::edit:
        return QStringLiteral("pencil");
    case Button::preview:
        return QStringLiteral("play.circle");
    case Button::remove:
        return QStringLiteral("trash");
    case Button::none:
        break;
    }
    return {};
}

// Any row with Button::none switches the shading off, as paint() compares against the three real
// buttons only.
void CutterSegmentRowDelegate::setHover(int row, Button button)
{
    hoverRow_ = row;
    hoverButton_ = button;
}

void CutterSegmentRowDelegate::setPressed(int row, Button button)
{
    pressedRow_ = row;
    pressedButton_ = button;
}

// QRect::right() is the last pixel inside, hence the + 1: a delete button at 600, 22 wide, has
// right() 621 and makes the row 626 wide. A font 16 high gives a height of 26, the button's 22
// plus padding.
QSize CutterSegmentRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int rows = index.model() ? index.model()->rowCount() : 1;
    const Layout parts = layout(QRect(0, 0, 0, 0), rows, option.font);
    const int height = std::max(QFontMetrics(option.font).height(), iconSize(option.font) + 2 * buttonPadding);
    return {parts.remove.right() + 1 + paddingX, height + 2 * paddingY};
}

QColor CutterSegmentRowDelegate::secondaryColour(const QPalette& palette, QPalette::ColorGroup group, bool selected)
{
    // On a selection, the selection's own text colour: any quieter would read
    // worse than the desktop's own selected text.
    return selected ? palette.color(group, QPalette::HighlightedText)
                    : SecondaryColour::onWindow(palette, SecondaryColour::Rank::text, group);
}

void CutterSegmentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // Another model type, or a row without a segment, is left wholly unpainted, background
    // included.
    const auto* model = qobject_cast<const CutterSegmentListModel*>(index.model());
    if (!model || !model->segmentAt(index.row()))
        return;
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor text = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = secondaryColour(option.palette, group, selected);

    const SegmentRowText texts = model->rowText(index.row());
    const Layout parts = layout(option.rect, model->rowCount(), option.font);
    const QFont caption = CutterViewStyle::caption(option.font);
    const QFontMetrics metrics(option.font);

    // The painter belongs to the caller, so font, pen and render hint are put back at the end.
    painter->save();
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(parts.number, Qt::AlignLeft | Qt::AlignVCenter, texts.number);
    painter->drawText(parts.arrow, Qt::AlignCenter, QStringLiteral("→"));
    painter->drawText(parts.length, Qt::AlignRight | Qt::AlignVCenter, texts.length);
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(parts.label, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(CutterViewStyle::oneLine(texts.label), Qt::ElideRight, parts.label.width()));
    painter->drawText(parts.start, Qt::AlignRight | Qt::AlignVCenter, texts.start);
    painter->drawText(parts.end, Qt::AlignRight | Qt::AlignVCenter, texts.end);

    painter->setRenderHint(QPainter::Antialiasing, true);
    const int size = iconSize(option.font);
    for (const Button button : {Button::edit, Button::preview, Button::remove}) {
        const QRect rect = parts.buttonRect(button);
        // Row and button must both match, and a pressed button takes the stronger shade even while
        // hovered.
        const bool hovered = hoverRow_ == index.row() && hoverButton_ == button;
        const bool pressed = pressedRow_ == index.row() && pressedButton_ == button;
        if (hovered || pressed) {
            QColor shade = text;
            shade.setAlphaF(pressed ? 0.25f : 0.12f);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect), 4, 4);
            painter->fillPath(path, shade);
        }
        // center() rounds down on an even width, which the + 1 makes up for: in a button from 0,
        // 22 wide, the centre is 10 and a 16 icon starts at 3, leaving 3 on either side.
        const QRect icon(rect.center().x() - size / 2 + 1, rect.center().y() - size / 2 + 1, size, size);
        icons_[int(button)].paint(painter, icon, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
    }
    VelkListRow::drawFocus(painter, option, option.rect, 4);
    painter->restore();
}
