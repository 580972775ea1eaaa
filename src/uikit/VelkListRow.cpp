/*
 * Turns off a view's own row decoration and paints the focus ring on the current row. apply() sets
 * up the view, while drawFocus() is for use during painting and takes its colour from
 * focusColour().
 */
#include "uikit/VelkListRow.h"

#include "uikit/SecondaryColour.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

constexpr qreal rowRingWidth = 2;

} // namespace

namespace VelkListRow {

void apply(QAbstractItemView* view)
{
    if (!view)
        return;
    view->setAlternatingRowColors(false);
    if (auto* table = qobject_cast<QTableView*>(view))
        table->setShowGrid(false);
}

QColor focusColour(const QPalette& palette, bool selected)
{
    using SecondaryColour::Rank;
    const QPalette::ColorGroup group = palette.currentColorGroup();
    if (selected) {
        return SecondaryColour::readableOnSelection(palette.color(group, QPalette::HighlightedText), palette,
                                                    Rank::symbol, group);
    }
    return SecondaryColour::readable(palette.color(group, QPalette::Highlight), palette, Rank::symbol, group);
}

void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRectF& shape, qreal radius)
{
    if (!(option.state & QStyle::State_HasFocus))
        return;
    // The pen is centred on the path, so the inset is half its width plus a gap of 1: 2 / 2 + 1 =
    // 2, which puts the stroke between 1 and 3 inside the shape. The corner radius shrinks by the
    // same 2 to keep the curves parallel, and stops at 0 when the shape's own radius is smaller.
    const qreal inset = rowRingWidth / 2 + 1;
    QPainterPath ring;
    ring.addRoundedRect(shape.adjusted(inset, inset, -inset, -inset), qMax<qreal>(0, radius - inset),
                        qMax<qreal>(0, radius - inset));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(focusColour(option.palette, option.state & QStyle::State_Selected), rowRingWidth));
    painter->drawPath(ring);
    painter->restore();
}

} // namespace VelkListRow
