#pragma once

#include <QStyledItemDelegate>

// Draws the browser's track rows, each as a VelkMusicMediaItemView of what
// the track list model says of it, in the colours of the list's style.
class VelkMusicTrackDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
