#pragma once

#include "uikit/SecondaryColour.h"

#include <QAbstractItemView>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QtMath>

#include <algorithm>

// A list's row as its delegate draws it, at two pixels a point so strokes and
// glyph stems cover whole pixels, and what its pixels measure.
namespace RenderedRows {

constexpr qreal pixelRatio = 2;

struct Row
{
    QImage image;
    // The row's rectangle in the view's viewport: parts are placed in it.
    QRect rect;
};

inline Row render(QAbstractItemView* view, const QModelIndex& index, bool selected, bool focused = false)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.font = view->font();
    option.rect = view->visualRect(index);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    if (focused)
        option.state |= QStyle::State_HasFocus;
    option.palette.setCurrentColorGroup(QPalette::Active);
    option.showDecorationSelected = true;
    option.viewItemPosition = QStyleOptionViewItem::OnlyOne;

    Row row{QImage(option.rect.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied), option.rect};
    row.image.setDevicePixelRatio(pixelRatio);
    row.image.fill(view->viewport()->palette().color(QPalette::Active, QPalette::Base));
    QPainter painter(&row.image);
    painter.translate(-option.rect.topLeft());
    view->itemDelegate()->paint(&painter, option, index);
    return row;
}

// The colour most pixels of the row have: what its parts are drawn on.
inline QColor background(const Row& row)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < row.image.height(); ++y) {
        for (int x = 0; x < row.image.width(); ++x)
            ++counts[row.image.pixel(x, y)];
    }
    QRgb most = 0;
    int count = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > count) {
            count = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

// The pixels of a part, given in the points of the row's rectangle.
inline QRect pixelsOf(const Row& row, const QRectF& part)
{
    const QRectF inRow = part.translated(-row.rect.topLeft());
    const qreal ratio = row.image.devicePixelRatio();
    const QRect pixels(QPoint(qFloor(inRow.left() * ratio), qFloor(inRow.top() * ratio)),
                       QPoint(qCeil(inRow.right() * ratio) - 1, qCeil(inRow.bottom() * ratio) - 1));
    return pixels.intersected(row.image.rect());
}

// The contrast of the part's strongest pixel against the background: that of
// the colour its text or symbol is drawn in.
inline double strongest(const Row& row, const QRectF& part, const QColor& behind)
{
    double most = 1;
    const QRect pixels = pixelsOf(row, part);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            most = std::max(most, SecondaryColour::contrast(row.image.pixelColor(x, y), behind));
    }
    return most;
}

} // namespace RenderedRows
