#pragma once

#include "platform/library/MusicLibraryId.h"

#include <QListView>
#include <QTimer>

#include <functional>

class VelkMusicLibrary;
class VelkMusicTrackListModel;

// The browser's track list: the tracks of the playlist being shown (or of the
// whole library), one drawn row each. A click on a row reports the track and
// the keys held; the list itself selects nothing, its rows show the shared
// selection. The tags and artwork of the rows on screen are asked of the
// library whenever other rows come into view.
class VelkMusicPlayListView : public QListView
{
    Q_OBJECT

public:
    using ItemClicked = std::function<void(const MusicTrackId& track, Qt::KeyboardModifiers modifiers)>;

    VelkMusicPlayListView(VelkMusicLibrary* library, ItemClicked onItemClicked, QWidget* parent = nullptr);

    VelkMusicTrackListModel* trackModel() const;
    // The tracks listed, in row order.
    const QList<MusicTrackId>& displayedItems() const;
    // The tracks whose rows are (at least partly) in view.
    QList<MusicTrackId> visibleItems() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void requestVisibleDetailsSoon();
    void requestVisibleDetails();

    VelkMusicTrackListModel* model_;
    ItemClicked onItemClicked_;
    // Gathers the many scroll and resize steps of one gesture into one request.
    QTimer detailsRequest_;
};
