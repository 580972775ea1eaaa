/*
 * Gathers what the model says of an index into a short-lived VelkMusicMediaItemView and lets that
 * paint the cell. Track, selection and artwork come from the model's roles, the colours and the
 * font from the style option, so a repaint picks up changes in either without any state kept here.
 */
#include "uikit/library/VelkMusicTrackDelegate.h"

#include "uikit/VelkStyle.h"
#include "uikit/library/VelkMusicMediaItemView.h"
#include "uikit/library/VelkMusicTrackListModel.h"

#include <QPainter>
#include <QWidget>

void VelkMusicTrackDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QVariant track = index.data(VelkMusicTrackListModel::trackRole);
    // The model gives an invalid value when it has no library or the library does not know the
    // track; the cell then stays blank.
    if (!track.isValid())
        return;
    VelkMusicMediaItemView row;
    row.mediaItem = track.value<MusicTrack>();
    row.isSelected = index.data(VelkMusicTrackListModel::isSelectedRole).toBool();
    row.selectedColor = VelkStyle::of(option.widget).accent.resolve(option.palette);
    row.foregroundColor = option.palette.color(QPalette::Text);
    row.artwork = index.data(VelkMusicTrackListModel::artworkRole).value<QPixmap>();
    row.paint(painter, option.rect, option.font);
}

QSize VelkMusicTrackDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row is as high as the next, so the list never measures its rows.
    return QSize(option.rect.width(), VelkMusicMediaItemView::rowHeight());
}
