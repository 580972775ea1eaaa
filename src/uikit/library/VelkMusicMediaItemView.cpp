/*
 * Draws one track row into a cell: the tile, the artwork or a symbol in its place, the title and
 * the duration. The rectangles are worked out from the cell alone, artworkRect() building on
 * tileRect(). paint() places the duration before the title, because the title gets only the width
 * left between picture and duration.
 */
#include "uikit/library/VelkMusicMediaItemView.h"

#include "platform/library/MusicDurationText.h"
#include "uikit/VelkSymbol.h"
#include "uikit/library/VelkMusicRowLook.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

namespace {

// Made once for the run and shared by every row without artwork.
const QIcon& headphonesSymbol()
{
    static const QIcon icon = VelkSymbol::icon(QStringLiteral("headphones.circle"));
    return icon;
}

} // namespace

// The tile starts at the top of its cell, so the margin added here becomes the gap below it.
int VelkMusicMediaItemView::rowHeight()
{
    return tileHeight + rowMargin;
}

QRect VelkMusicMediaItemView::tileRect(const QRect& cell)
{
    return QRect(cell.left() + rowMargin, cell.top(), cell.width() - 2 * rowMargin, tileHeight);
}

// Centred by height in whole pixels: with 5 to spare, 2 go above and 3 below.
QRect VelkMusicMediaItemView::artworkRect(const QRect& cell)
{
    const QRect tile = tileRect(cell);
    return QRect(tile.left() + padding, tile.top() + (tile.height() - artworkSide) / 2, artworkSide, artworkSide);
}

QString VelkMusicMediaItemView::durationText() const
{
    return musicDurationText(mediaItem.totalTime);
}

void VelkMusicMediaItemView::paint(QPainter* painter, const QRect& cell, const QFont& font) const
{
    const QRect tile = tileRect(cell);
    VelkMusicRowLook::paintTile(painter, tile, isSelected, selectedColor, cornerRadius);

    painter->save();
    const QRect picture = artworkRect(cell);
    if (artwork.isNull()) {
        // Drawn in the text colours of the row, like the title.
        headphonesSymbol().paint(painter, picture, Qt::AlignCenter, isSelected ? QIcon::Selected : QIcon::Normal);
    } else {
        // Fitted into the square, keeping its shape, and centred.
        QSizeF size = artwork.deviceIndependentSize();
        // A picture of 200 by 100 fills the square's width and half its height.
        size.scale(picture.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(QRectF(picture).center());
        painter->setClipRect(picture);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The source rectangle is in the pixmap's own pixels, unlike the size above, so the whole
        // picture is drawn at any pixel ratio.
        painter->drawPixmap(target, artwork, QRectF(artwork.rect()));
        painter->setClipping(false);
    }

    painter->setFont(font);
    painter->setPen(VelkMusicRowLook::textColour(isSelected, foregroundColor));
    const QFontMetrics metrics(font);
    const QString duration = durationText();
    const int durationWidth = metrics.horizontalAdvance(duration);
    const int textRight = tile.right() - padding;
    // QRect::right() is the last pixel inside, hence the 1: with textRight at 295 and a width of
    // 30, the text covers 266 to 295.
    const QRect durationRect(textRight - durationWidth + 1, tile.top(), durationWidth, tile.height());
    painter->drawText(durationRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, duration);

    const int titleLeft = picture.right() + 1 + spacing;
    const int titleWidth = durationRect.left() - spacing - titleLeft;
    // In a narrow cell nothing may be left for the title, and it is then not drawn.
    if (titleWidth > 0) {
        const QRect titleRect(titleLeft, tile.top(), titleWidth, tile.height());
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(mediaItem.title, Qt::ElideRight, titleWidth));
    }
    painter->restore();
}
