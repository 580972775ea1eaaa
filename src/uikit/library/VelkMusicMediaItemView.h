#pragma once

#include "platform/library/MusicTrack.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// One track row of the browser: its artwork (or a headphones symbol), its
// title and its length, on a rounded tile. A value made for each row as it is
// drawn, so a list of any length holds no widget per row.
struct VelkMusicMediaItemView
{
    MusicTrack mediaItem;
    bool isSelected = false;
    // The tile's colour when chosen.
    QColor selectedColor;
    // The text's colour when not chosen.
    QColor foregroundColor;
    // The artwork made small; null draws the symbol.
    QPixmap artwork;

    // The tile's height; rows add a margin under it and at the sides.
    static constexpr int tileHeight = 27;
    static constexpr int rowMargin = 9;
    static constexpr int padding = 6;
    static constexpr int artworkSide = 23;
    static constexpr int spacing = 8;
    static constexpr qreal cornerRadius = 8;

    // A row's height: the tile and the margin under it.
    static int rowHeight();
    // The tile inside a row's cell.
    static QRect tileRect(const QRect& cell);
    // Where the artwork goes inside a row's cell.
    static QRect artworkRect(const QRect& cell);

    QString durationText() const;

    void paint(QPainter* painter, const QRect& cell, const QFont& font) const;
};
