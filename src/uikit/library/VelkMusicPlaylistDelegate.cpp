/*
 * Draws a playlist row in two layers: the shared rounded tile over the whole cell, then the
 * playlist's name on top, shortened to fit. Colours and text are read from the index and the style
 * option at each paint, so nothing is stored here. The height follows the font, and the same
 * padding must serve both methods or the text would no longer fit its row.
 */
#include "uikit/library/VelkMusicPlaylistDelegate.h"

#include "uikit/VelkStyle.h"
#include "uikit/library/VelkMusicPlaylistListModel.h"
#include "uikit/library/VelkMusicRowLook.h"

#include <QFontMetrics>
#include <QPainter>

void VelkMusicPlaylistDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const bool isSelected = index.data(VelkMusicPlaylistListModel::isSelectedRole).toBool();
    VelkMusicRowLook::paintTile(painter, option.rect, isSelected,
                                VelkStyle::of(option.widget).accent.resolve(option.palette), cornerRadius);

    painter->save();
    painter->setFont(option.font);
    painter->setPen(VelkMusicRowLook::textColour(isSelected, option.palette.color(QPalette::Text)));
    // In a cell 200 wide, the padding of 10 on both sides leaves 180 for the name before it is
    // elided.
    const QRect text = option.rect.adjusted(padding, padding, -padding, -padding);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(option.font).elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize VelkMusicPlaylistDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), QFontMetrics(option.font).height() + 2 * padding);
}
