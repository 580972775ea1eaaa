#include "uikit/library/VelkMusicPlayListView.h"

#include "platform/library/MusicLibrary.h"
#include "uikit/library/VelkMusicMediaItemView.h"
#include "uikit/library/VelkMusicTrackDelegate.h"
#include "uikit/library/VelkMusicTrackListModel.h"

#include <QMouseEvent>
#include <QScrollBar>

VelkMusicPlayListView::VelkMusicPlayListView(VelkMusicLibrary* library, ItemClicked onItemClicked, QWidget* parent)
    : QListView(parent)
    , model_(new VelkMusicTrackListModel(library, this))
    , onItemClicked_(std::move(onItemClicked))
{
    setObjectName(QStringLiteral("trackList"));
    // Equal rows: the list places any row by arithmetic, so tens of thousands
    // of tracks list and scroll without measuring each one.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Rows have a margin under them only; this one keeps the first row off
    // the list's top edge, in the list's own colour.
    setViewportMargins(0, VelkMusicMediaItemView::rowMargin, 0, 0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setItemDelegate(new VelkMusicTrackDelegate(this));
    setModel(model_);

    detailsRequest_.setSingleShot(true);
    detailsRequest_.setInterval(0);
    connect(&detailsRequest_, &QTimer::timeout, this, &VelkMusicPlayListView::requestVisibleDetails);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VelkMusicPlayListView::requestVisibleDetailsSoon);
    connect(model_, &QAbstractItemModel::modelReset, this, &VelkMusicPlayListView::requestVisibleDetailsSoon);
    // Rows that arrive while the library is read may land in view.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &VelkMusicPlayListView::requestVisibleDetailsSoon);
}

VelkMusicTrackListModel* VelkMusicPlayListView::trackModel() const
{
    return model_;
}

const QList<MusicTrackId>& VelkMusicPlayListView::displayedItems() const
{
    return model_->items();
}

QList<MusicTrackId> VelkMusicPlayListView::visibleItems() const
{
    QList<MusicTrackId> visible;
    const QRect area = viewport()->rect();
    if (model_->rowCount() == 0 || area.isEmpty())
        return visible;
    const QModelIndex first = indexAt(area.topLeft());
    if (!first.isValid())
        return visible;
    QModelIndex last = indexAt(QPoint(area.left(), area.bottom()));
    const int lastRow = last.isValid() ? last.row() : model_->rowCount() - 1;
    for (int row = first.row(); row <= lastRow; ++row)
        visible.append(model_->itemAt(row));
    return visible;
}

void VelkMusicPlayListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && onItemClicked_)
        onItemClicked_(model_->itemAt(index.row()), event->modifiers());
}

void VelkMusicPlayListView::paintEvent(QPaintEvent* event)
{
    // Inserted rows drop the list's layout until a timer lays it out again,
    // and the list paints without laying out. While the library is read,
    // batches keep coming before that timer's turn, and the list would stay
    // blank until the last one; laying out here costs one layout per paint.
    executeDelayedItemsLayout();
    QListView::paintEvent(event);
}

void VelkMusicPlayListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    requestVisibleDetailsSoon();
}

void VelkMusicPlayListView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    requestVisibleDetailsSoon();
}

void VelkMusicPlayListView::requestVisibleDetailsSoon()
{
    detailsRequest_.start();
}

void VelkMusicPlayListView::requestVisibleDetails()
{
    MusicLibrary* library = model_->library();
    if (!library || !isVisible())
        return;
    // The library passes over tracks it has already read.
    const QList<MusicTrackId> visible = visibleItems();
    if (!visible.isEmpty())
        library->loadDetails(visible);
}
