/*
 * Sets up and drives a browser sheet for the tests through real widgets. The constructor puts
 * fakes in place of the library opener and the bookmark service, attach() builds the library, the
 * flag and the presenter, and present() raises the flag and lets queued work run. The click and
 * query helpers look up the sheet anew through the presenter on each call, so they need attach()
 * and a sheet that is up. What the caller is told gathers in the dismissal lists.
 */
#include "BrowserFixture.h"

#include "platform/BookmarkService.h"
#include "uikit/VelkFlag.h"
#include "uikit/library/VelkMusicImporterModifier.h"
#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicLibraryView.h"
#include "uikit/library/VelkMusicPlayListView.h"
#include "uikit/library/VelkMusicPlaylistListModel.h"
#include "uikit/library/VelkMusicTrackListModel.h"

#include <QCoreApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>

BrowserFixture::BrowserFixture()
    : pendingFake_(std::make_unique<FakeMusicLibrary>())
{
    fake = pendingFake_.get();
    // The move empties pendingFake_, so this opener has one library to give. A test that opens
    // more than once installs an opener of its own.
    FakeMusicLibrary::installOpener([this]() -> std::unique_ptr<MusicLibrary> { return std::move(pendingFake_); });
    BookmarkService::setStandard(&bookmarks);
    host = std::make_unique<QWidget>();
    host->resize(1000, 700);
    host->show();
}

BrowserFixture::~BrowserFixture()
{
    // The presenter was given a bare pointer to the library, so it goes first, and settle() runs
    // deferred deletions before the library is released. Deleting null is harmless for a test that
    // never attached.
    delete presenter;
    host.reset();
    settle();
    library.reset();
    FakeMusicLibrary::uninstall();
    BookmarkService::setStandard(nullptr);
}

// To attach a second time, delete the old presenter first: the assignment below destroys the
// library it points to.
void BrowserFixture::attach(bool allowMultipleSelection)
{
    library = std::make_unique<VelkMusicLibrary>();
    flag = new VelkFlag(host.get());
    presenter = new VelkMusicImporterModifier(
        host.get(), flag->binding(), allowMultipleSelection,
        [this](const QList<QUrl>& urls) {
            dismissals.append(urls);
            // Recorded before onDismissAlso runs, since that may raise the flag again.
            flagDownAtDismissal.append(!flag->value());
            if (onDismissAlso)
                onDismissAlso();
        },
        library.get());
}

VelkMusicLibraryView* BrowserFixture::present()
{
    flag->setValue(true);
    settle();
    return shownView();
}

VelkMusicLibraryView* BrowserFixture::shownView() const
{
    // A sheet that exists but is hidden counts as none.
    if (!presenter->sheet() || !presenter->sheet()->isVisible())
        return nullptr;
    return qobject_cast<VelkMusicLibraryView*>(presenter->sheet()->content());
}

VelkMusicPlayListView* BrowserFixture::trackList() const
{
    VelkMusicLibraryView* view = shownView();
    return view ? view->trackList() : nullptr;
}

// The closing settle() lets the sheet be deleted, so hold a QPointer, not a bare pointer, to
// anything in it.
void BrowserFixture::closeSheet(Closing way)
{
    VelkMusicLibraryView* view = shownView();
    ASSERT_NE(view, nullptr);
    switch (way) {
    case Closing::cancel:
        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        break;
    case Closing::ok:
        QTest::mouseClick(view->okButton(), Qt::LeftButton);
        break;
    case Closing::escape:
        QTest::keyClick(presenter->sheet(), Qt::Key_Escape);
        break;
    case Closing::closeButton:
        presenter->sheet()->close();
        break;
    }
    settle();
}

void BrowserFixture::clickTrack(const MusicTrackId& track, Qt::KeyboardModifiers modifiers)
{
    VelkMusicPlayListView* list = trackList();
    ASSERT_NE(list, nullptr);
    const int row = list->trackModel()->rowOf(track);
    ASSERT_GE(row, 0) << track.key().toStdString();
    const QModelIndex index = list->model()->index(row, 0);
    // visualRect() is relative to the viewport, so a row scrolled out of view would put the click
    // outside it.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
}

void BrowserFixture::clickPlaylist(const QString& name)
{
    QListView* list = shownView()->playlistList();
    ASSERT_NE(list, nullptr);
    // The first row with the name wins, and nothing is scrolled, so the row has to be in view.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString() == name) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
            return;
        }
    }
    ADD_FAILURE() << "no playlist row " << name.toStdString();
}

QStringList BrowserFixture::playlistTitles() const
{
    QStringList titles;
    QAbstractItemModel* model = shownView()->playlistList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->index(row, 0).data().toString());
    return titles;
}

QString BrowserFixture::highlightedPlaylist() const
{
    QStringList highlighted;
    QAbstractItemModel* model = shownView()->playlistList()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(VelkMusicPlaylistListModel::isSelectedRole).toBool())
            highlighted.append(index.data().toString());
    }
    // Joining makes a second highlighted row show up in a comparison, as in "All Music+Mix".
    return highlighted.join(u'+');
}

QList<MusicTrackId> BrowserFixture::rowsDrawnSelected() const
{
    QList<MusicTrackId> selected;
    VelkMusicTrackListModel* model = trackList()->trackModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row).data(VelkMusicTrackListModel::isSelectedRole).toBool())
            selected.append(model->itemAt(row));
    }
    return selected;
}

void BrowserFixture::settle()
{
    // processEvents() alone may leave deferred deletions waiting, so they are sent by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

MusicTrackId BrowserFixture::trackId(const QString& name)
{
    return MusicTrackId(QStringLiteral("/music/") + name + QStringLiteral(".mp3"));
}

MusicTrack BrowserFixture::fileTrack(const QString& name, quint64 totalTime)
{
    return FakeMusicLibrary::makeTrack(trackId(name).key(), name, totalTime);
}
