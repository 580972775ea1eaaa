#pragma once

#include <QStyledItemDelegate>

// Draws the browser's playlist rows: the name on a rounded tile, in the
// accent colour for the playlist shown.
class VelkMusicPlaylistDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int padding = 10;
    static constexpr qreal cornerRadius = 10;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
