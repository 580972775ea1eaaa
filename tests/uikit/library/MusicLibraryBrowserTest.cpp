/*
 * Tests the browser sheet as its user and its caller meet it, mostly over a fake library. A
 * typical test fills the fake or installs an opener, calls attach() and present(), sends clicks,
 * and then compares the rows drawn, the choice held by the library object and the file lists
 * recorded in dismissals. The opener has to be in place before the sheet is shown, because showing
 * it is what opens the library. The choice belongs to the library object and not to the sheet,
 * which is why several tests close a sheet and look for the same choice in the next one. The last
 * test leaves attach() out and works on the state shared by browsers that are given no library.
 */
#include "BrowserFixture.h"

#include "support/TestEnvironment.h"
#include "support/uikit/PictureBytes.h"

#include "platform/library/MusicFolder.h"
#include "uikit/VelkFlag.h"
#include "uikit/VelkSheetDialog.h"
#include "uikit/library/VelkMusicImporterModifier.h"
#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicLibraryView.h"
#include "uikit/library/VelkMusicMediaItemView.h"
#include "uikit/library/VelkMusicPlayListView.h"
#include "uikit/library/VelkMusicTrackListModel.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using halyard::test::waitUntil;

namespace {

// Turns ids into short text so that a failed comparison is easy to read: "/music/a.mp3" is cut to
// "a.mp3" after the last slash, then to "a" at the first dot, and two such ids give "[a,b]". The
// order is kept, so comparing two results compares order too.
std::string shown(const QList<MusicTrackId>& ids)
{
    QStringList names;
    for (const MusicTrackId& id : ids)
        names.append(id.key().section(u'/', -1).section(u'.', 0, 0));
    return QStringLiteral("[%1]").arg(names.join(u',')).toStdString();
}

// Keeps the order given, which matters where the order of choosing is checked.
QList<MusicTrackId> ids(std::initializer_list<const char*> names)
{
    QList<MusicTrackId> result;
    for (const char* name : names)
        result.append(BrowserFixture::trackId(QString::fromUtf8(name)));
    return result;
}

QUrl urlOf(const char* name)
{
    return QUrl::fromLocalFile(BrowserFixture::trackId(QString::fromUtf8(name)).key());
}

// Leaves some room around pure red, because JPEG is lossy and the picture may be scaled when it is
// drawn.
bool isReddish(const QColor& colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

using MusicLibraryBrowserTest = BrowserFixture;

TEST_F(MusicLibraryBrowserTest, OpeningDecidesWhetherTheSheetShowsTheLibraryAnErrorOrTheWayToGrantAccess)
{
    enum class Opening { succeeds, failsWithReason, failsWithoutReason, failsOnceRead };
    struct Case { Opening opening; const char* name; };
    // The successful case has to come first: it relies on the fixture's own opener, which the
    // later cases replace and which can hand out its fake only once.
    const Case cases[] = {
        {Opening::succeeds, "opened"},
        {Opening::failsWithReason, "failed with a reason"},
        {Opening::failsWithoutReason, "failed without a reason"},
        {Opening::failsOnceRead, "failed once its folder was looked at"},
    };
    // The tags and the curly quotes are there to show that a reason reaches the label as it is,
    // without being read as markup.
    const QString reason = QStringLiteral("The music folder \u201C/home/u/Music\u201D does not exist. <b>x</b>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<FakeMusicLibrary> reading;
        if (c.opening == Opening::failsWithReason) {
            FakeMusicLibrary::installFailingOpener(reason);
        } else if (c.opening == Opening::failsWithoutReason) {
            FakeMusicLibrary::installFailingOpener(QString());
        } else if (c.opening == Opening::failsOnceRead) {
            FakeMusicLibrary::installOpener([&reading] {
                auto library = std::make_unique<FakeMusicLibrary>();
                // Loading begins before the library is handed over, so the sheet comes up while it
                // is still being read and the failure can arrive later.
                library->beginLoading();
                reading = library.get();
                return library;
            });
        } else {
            fake->addPlaylist({MusicPlaylistId(QStringLiteral("/music/Road.m3u")), QStringLiteral("Road"), {}});
        }
        // attach() replaces the library the old presenter points to, so the presenter has to go
        // first. In the first round it is null.
        delete presenter;
        attach(true);
        VelkMusicLibraryView* view = present();
        ASSERT_NE(view, nullptr);
        if (c.opening == Opening::failsOnceRead) {
            ASSERT_TRUE(reading);
            EXPECT_TRUE(view->loadingIndicator()->isVisible());
            // The failure comes while the sheet is up, and the same view has to change from the
            // loading indicator to the error.
            reading->endLoading(reason);
            settle();
            // The library that failed is let go.
            EXPECT_TRUE(reading.isNull());
            EXPECT_EQ(library->library(), nullptr);
        }
        // Failing at once and failing later must look the same to the user from here on.
        const bool failedWithReason = c.opening == Opening::failsWithReason || c.opening == Opening::failsOnceRead;

        EXPECT_FALSE(view->loadingIndicator()->isVisible());
        EXPECT_EQ(view->errorLabel()->isVisible(), failedWithReason);
        EXPECT_EQ(view->grantAccessButton()->isVisible(), c.opening == Opening::failsWithoutReason);
        // There may be no track list at all when opening failed, hence the null check before
        // asking whether it is visible.
        EXPECT_EQ(view->trackList() != nullptr && view->trackList()->isVisible(), c.opening == Opening::succeeds);
        // The buttons are always there; "OK" waits for a track.
        EXPECT_TRUE(view->cancelButton()->isVisible());
        EXPECT_TRUE(view->okButton()->isVisible());
        EXPECT_FALSE(view->okButton()->isEnabled());
        if (failedWithReason) {
            EXPECT_EQ(view->errorLabel()->text(), QStringLiteral("Error: ") + reason);
            EXPECT_EQ(view->errorLabel()->textFormat(), Qt::PlainText);
            EXPECT_EQ(view->errorLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
        if (c.opening == Opening::succeeds) {
            EXPECT_EQ(playlistTitles(), QStringList({"All Music", "Road"}));
        }

        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        // Taking the entry out leaves the list as it was for the next round.
        EXPECT_EQ(dismissals.takeLast(), QList<QUrl>());
    }
}

// The library's contents arrive while the sheet is up: it shows at once, says
// it is reading, and its lists grow in place, with the choice, the rows and
// the playlist shown staying what the user sees.
TEST_F(MusicLibraryBrowserTest, WhileTheLibraryIsReadTheSheetShowsAtOnceAndItsListsFillInPlace)
{
    // Has to come before the sheet is shown, so that it finds a library still being read.
    fake->beginLoading();
    attach(true);
    VelkMusicLibraryView* view = present();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->loadingIndicator()->isVisible());
    EXPECT_EQ(playlistTitles(), QStringList({"All Music"}));
    ASSERT_NE(trackList(), nullptr);
    EXPECT_TRUE(trackList()->displayedItems().isEmpty());

    MusicTrack withCover = fileTrack(QStringLiteral("b"));
    withCover.artwork = pictureBytes(Qt::red, "PNG");
    // Positions count in the library as it stands at the time of the call, so the tests can add
    // tracks before, between and after those already there.
    fake->insertTracks(0, {withCover, fileTrack(QStringLiteral("d"))});
    EXPECT_EQ(shown(trackList()->displayedItems()), shown(ids({"b", "d"})));
    // Drawn as they come, also when the next batch is already waiting: the
    // list is painted before anything else gets a turn.
    const QImage drawn = trackList()->viewport()->grab().toImage();
    const QRect firstRow = trackList()->visualRect(trackList()->model()->index(0, 0));
    EXPECT_TRUE(isReddish(drawn.pixelColor(VelkMusicMediaItemView::artworkRect(firstRow).center())));
    // Chosen while it is in row 0. The insertions below move it to row 1, and the choice has to
    // follow the track and not the row number.
    clickTrack(trackId(QStringLiteral("b")));
    // The list goes from b, d to b, c, d and then to a, b, c, d.
    fake->insertTracks(1, {fileTrack(QStringLiteral("c"))});
    fake->insertTracks(0, {fileTrack(QStringLiteral("a"))});
    EXPECT_EQ(shown(trackList()->displayedItems()), shown(ids({"a", "b", "c", "d"})));
    EXPECT_EQ(shown(rowsDrawnSelected()), shown(ids({"b"})));
    // Adds to a choice made before the rows moved, which shows that clicks and the choice still
    // agree on which track is where.
    clickTrack(trackId(QStringLiteral("c")), Qt::ControlModifier);
    EXPECT_EQ(shown(rowsDrawnSelected()), shown(ids({"b", "c"})));
    // Rows that come into view ask for their details like the others.
    ASSERT_TRUE(waitUntil([&] {
        return !fake->detailRequests.isEmpty() && fake->detailRequests.last().contains(trackId(QStringLiteral("a")));
    }));

    // The playlist arrives after the track it names, and its row is inserted below "All Music",
    // which stays first.
    fake->insertPlaylist(0, {MusicPlaylistId(QStringLiteral("/music/Mix.m3u")), QStringLiteral("Mix"),
                             {trackId(QStringLiteral("d"))}});
    EXPECT_EQ(playlistTitles(), QStringList({"All Music", "Mix"}));
    clickPlaylist(QStringLiteral("Mix"));
    // Position 4 is the end of a, b, c, d. The new track is not in the playlist being shown, so
    // the rows must not change until "All Music" is chosen again.
    fake->insertTracks(4, {fileTrack(QStringLiteral("e"))});
    EXPECT_EQ(shown(trackList()->displayedItems()), shown(ids({"d"})));
    clickPlaylist(QStringLiteral("All Music"));
    EXPECT_EQ(shown(trackList()->displayedItems()), shown(ids({"a", "b", "c", "d", "e"})));

    EXPECT_TRUE(view->loadingIndicator()->isVisible());
    fake->endLoading();
    EXPECT_FALSE(view->loadingIndicator()->isVisible());
    // The reading came to its own end, so nothing had to stop it.
    EXPECT_EQ(fake->stops, 0);
    QTest::mouseClick(view->okButton(), Qt::LeftButton);
    // b was chosen first and c second. The tracks that arrived around them change neither the
    // choice nor its order.
    EXPECT_EQ(dismissals.takeLast(), QList<QUrl>({urlOf("b"), urlOf("c")}));
}

// Nobody waits for a library whose sheet is gone: closing it by any means
// stops the reading, and the next sheet reads the library again, keeping the
// playlist and the choice. A library read to its end is not read again.
TEST_F(MusicLibraryBrowserTest, ClosingTheSheetWhileTheLibraryIsReadStopsItAndTheNextSheetReadsItAgain)
{
    QList<QPointer<FakeMusicLibrary>> opened;
    // Each opening makes a new library that is still being read, and the list of guarded pointers
    // shows both how many were opened and which are still alive.
    FakeMusicLibrary::installOpener([&opened] {
        auto library = std::make_unique<FakeMusicLibrary>();
        library->beginLoading();
        opened.append(library.get());
        return library;
    });
    attach(true);
    struct Case { Closing way; const char* name; };
    const Case cases[] = {
        {Closing::cancel, "Cancel"},
        {Closing::ok, "OK"},
        {Closing::escape, "Escape"},
        {Closing::closeButton, "close button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelkMusicLibraryView* view = present();
        ASSERT_NE(view, nullptr);
        // The distance from the start of the array gives the round, so the first round expects one
        // library and the fourth expects four. This needs the loop variable to be a reference into
        // the array.
        ASSERT_EQ(opened.size(), &c - cases + 1);
        // The library cut short before goes with its reading.
        if (opened.size() > 1) {
            EXPECT_TRUE(opened[opened.size() - 2].isNull());
        }
        FakeMusicLibrary* reading = opened.last();
        EXPECT_TRUE(view->loadingIndicator()->isVisible());
        // Each new library starts empty, so the track is added again.
        reading->insertTracks(0, {fileTrack(QStringLiteral("a"))});
        // Only the first round clicks. In the later rounds the choice has to have come over from
        // the sheet before, which a new click would hide.
        if (library->selectedItems().isEmpty())
            clickTrack(trackId(QStringLiteral("a")));

        QPointer<VelkSheetDialog> sheet = presenter->sheet();
        closeSheet(c.way);
        EXPECT_TRUE(sheet.isNull());
        // Exactly one stop, whichever way the sheet was closed.
        EXPECT_EQ(reading->stops, 1);
        EXPECT_FALSE(library->isLoading());
        EXPECT_EQ(shown(library->selectedItems()), shown(ids({"a"})));
    }

    // A fifth library is opened here, because the fourth was cut short like the others. This one
    // is read to its end before Cancel, so closing has nothing to stop.
    VelkMusicLibraryView* view = present();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(opened.size(), std::size(cases) + 1);
    opened.last()->endLoading();
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(opened.last()->stops, 0);
    ASSERT_NE(present(), nullptr);
    // Still five: showing the sheet again uses the library that was read completely.
    EXPECT_EQ(opened.size(), std::size(cases) + 1);
    EXPECT_FALSE(shownView()->loadingIndicator()->isVisible());
}

TEST_F(MusicLibraryBrowserTest, GrantingAccessShowsTheMusicFolderOrElseTheHomeFolder)
{
    QTemporaryDir music;
    ASSERT_TRUE(music.isValid());
    struct Case { std::optional<QString> folder; QString expected; };
    // The first folder exists and is opened itself. The second was never created, so the home
    // folder is expected in its place.
    const Case cases[] = {
        {music.path(), music.path()},
        {music.filePath(QStringLiteral("missing")), QDir::homePath()},
    };
    FakeMusicLibrary::installFailingOpener(QString());
    attach(false);
    for (const Case& c : cases) {
        MusicFolder::setOverride(c.folder);
        VelkMusicLibraryView* view = present();
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->grantAccessButton(), Qt::LeftButton);
        // The sheet stays up; the user may come back to it.
        EXPECT_TRUE(flag->value());
        // Has to be an assertion that ends the test, because takeLast() must not be called on an
        // empty list.
        ASSERT_FALSE(workspace->opened.isEmpty());
        EXPECT_EQ(workspace->opened.takeLast(), QUrl::fromLocalFile(c.expected));
        // Lowering the flag from outside takes the sheet down without the caller being told, which
        // the check for no dismissals at the end relies on.
        flag->setValue(false);
    }
    // The override is static and would otherwise carry over into later tests.
    MusicFolder::setOverride(std::nullopt);
    EXPECT_TRUE(dismissals.isEmpty());
}

TEST_F(MusicLibraryBrowserTest, ClicksOnRowsChooseTracksByTheKeysHeldWhereSeveralAreAllowed)
{
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
    constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    struct Click { const char* track; Qt::KeyboardModifiers modifiers; std::initializer_list<const char*> multiple;
                   std::initializer_list<const char*> single; };
    // One sequence of clicks, and the selection after each, with several
    // tracks allowed and without.
    const Click clicks[] = {
        {"a", none, {"a"}, {"a"}},
        {"b", none, {"b"}, {"b"}},
        {"c", ctrl, {"b", "c"}, {"c"}},
        {"a", shift, {"b", "c", "a"}, {"a"}},
        {"b", none, {"b", "c", "a"}, {"b"}},
        {"c", ctrl, {"b", "a"}, {"c"}},
        {"c", ctrl | shift, {"b", "a", "c"}, {"c"}},
    };
    for (const bool multiple : {true, false}) {
        SCOPED_TRACE(multiple ? "several allowed" : "one allowed");
        delete presenter;
        auto again = std::make_unique<FakeMusicLibrary>();
        for (const char* name : {"a", "b", "c"})
            again->addTrack(fileTrack(QString::fromUtf8(name)));
        // Hands its library out once, which is enough for the one sheet shown in each round. The
        // capture is by reference, so the opener is of use only within this round.
        FakeMusicLibrary::installOpener([&again] { return std::unique_ptr<MusicLibrary>(std::move(again)); });
        attach(multiple);
        ASSERT_NE(present(), nullptr);
        for (const Click& click : clicks) {
            clickTrack(trackId(QString::fromUtf8(click.track)), click.modifiers);
            const QList<MusicTrackId> expected = ids(multiple ? click.multiple : click.single);
            SCOPED_TRACE(testing::Message() << "after " << click.track << " with " << click.modifiers.toInt());
            EXPECT_EQ(shown(library->selectedItems()), shown(expected));
            // The rows show the choice in list order, and "OK" may confirm it.
            QList<MusicTrackId> drawn = rowsDrawnSelected();
            // The choice keeps the order of the clicks, but rows can only be read from top to
            // bottom. After the Shift click the choice is b, c, a while the rows give a, b, c.
            QList<MusicTrackId> inListOrder;
            for (const MusicTrackId& id : ids({"a", "b", "c"})) {
                if (expected.contains(id))
                    inListOrder.append(id);
            }
            EXPECT_EQ(shown(drawn), shown(inListOrder));
            // No click in the table leaves the choice empty, so "OK" must be enabled after each
            // one.
            EXPECT_TRUE(shownView()->okButton()->isEnabled());
        }
    }
}

TEST_F(MusicLibraryBrowserTest, OkHandsBackTheFilesInTheOrderChosenAcrossPlaylistsAfterTheFlagIsDown)
{
    for (const char* name : {"a", "b", "c"})
        fake->addTrack(fileTrack(QString::fromUtf8(name)));
    MusicTrack stream;
    stream.id = MusicTrackId(QStringLiteral("http://radio.example/live"));
    stream.title = QStringLiteral("live");
    stream.detailsLoaded = true;
    // The stream is handed over with the playlist and not added to the library, so it is listed in
    // "Mix" but not in "All Music".
    fake->addPlaylist({MusicPlaylistId(QStringLiteral("/music/Mix.m3u")), QStringLiteral("Mix"),
                       {trackId(QStringLiteral("c")), stream.id, trackId(QStringLiteral("a"))}},
                      {stream});
    attach(true);
    ASSERT_NE(present(), nullptr);
    EXPECT_EQ(highlightedPlaylist(), QStringLiteral("All Music"));
    EXPECT_EQ(shown(trackList()->displayedItems()), shown(ids({"a", "b", "c"})));

    clickPlaylist(QStringLiteral("Mix"));
    EXPECT_EQ(highlightedPlaylist(), QStringLiteral("Mix"));
    // A playlist shows its tracks in its own order: c, the stream, a.
    EXPECT_EQ(trackList()->displayedItems(), QList<MusicTrackId>({ids({"c"})[0], stream.id, ids({"a"})[0]}));
    clickTrack(trackId(QStringLiteral("c")));
    clickTrack(stream.id, Qt::ControlModifier);
    // Back to the whole library: the tracks chosen in the playlist stay chosen.
    clickPlaylist(QStringLiteral("All Music"));
    EXPECT_EQ(highlightedPlaylist(), QStringLiteral("All Music"));
    clickTrack(trackId(QStringLiteral("a")), Qt::ControlModifier);
    // The choice now holds c, the stream and a, gathered from two playlists in that order.
    ASSERT_EQ(library->selectedItems().size(), 3);

    // The callback may show the browser again; it finds the flag down.
    onDismissAlso = [this] { flag->setValue(true); };
    QTest::mouseClick(shownView()->okButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(dismissals.size(), 1);
    // The stream has no file and is left out.
    EXPECT_EQ(dismissals[0], QList<QUrl>({urlOf("c"), urlOf("a")}));
    EXPECT_EQ(flagDownAtDismissal, QList<bool>({true}));
    // One request for each of the two files handed back. The stream causes none, and access is not
    // given up afterwards, so the caller can still read the files.
    EXPECT_EQ(bookmarks.startAccessCount, 2);
    EXPECT_EQ(bookmarks.stopAccessCount, 0);

    // Shown again: the playlist and the choice are still there, and "OK"
    // without a click hands back the same files.
    onDismissAlso = nullptr;
    ASSERT_NE(shownView(), nullptr);
    EXPECT_EQ(highlightedPlaylist(), QStringLiteral("All Music"));
    // The stream is still chosen but has no row in "All Music", so two rows are drawn as chosen
    // while the choice holds three tracks.
    EXPECT_EQ(shown(rowsDrawnSelected()), shown(ids({"a", "c"})));
    QTest::mouseClick(shownView()->okButton(), Qt::LeftButton);
    EXPECT_EQ(dismissals.takeLast(), QList<QUrl>({urlOf("c"), urlOf("a")}));

    // Files that may not be read are left out without a word.
    bookmarks.refuseAccess = true;
    present();
    QTest::mouseClick(shownView()->okButton(), Qt::LeftButton);
    // The caller is still told, with an empty list, and the refused files stay in the choice.
    EXPECT_EQ(dismissals.takeLast(), QList<QUrl>());
    EXPECT_EQ(library->selectedItems().size(), 3);
}

TEST_F(MusicLibraryBrowserTest, CancelEscapeAndTheCloseButtonEachCloseTheSheetAndKeepTheChoice)
{
    fake->addTrack(fileTrack(QStringLiteral("a")));
    attach(false);
    struct Case { Closing way; bool callsBack; const char* name; };
    // The three ways all lower the flag and let the sheet go, but only Cancel calls the caller
    // back, with no files.
    const Case cases[] = {
        {Closing::cancel, true, "Cancel"},
        {Closing::escape, false, "Escape"},
        {Closing::closeButton, false, "close button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(present(), nullptr);
        // The same track is clicked in each round. It is already chosen from the second round on,
        // and the click must leave it so.
        clickTrack(trackId(QStringLiteral("a")));
        QPointer<VelkSheetDialog> sheet = presenter->sheet();
        closeSheet(c.way);
        EXPECT_FALSE(flag->value());
        EXPECT_TRUE(sheet.isNull());
        if (c.callsBack) {
            EXPECT_EQ(dismissals.takeLast(), QList<QUrl>());
            EXPECT_EQ(flagDownAtDismissal.takeLast(), true);
        }
        // Holds in both cases: Cancel's one entry was just taken out, and the other two ways must
        // not have added any.
        EXPECT_TRUE(dismissals.isEmpty());
        // Access is asked for only when files are handed back, and nothing was confirmed here.
        EXPECT_EQ(bookmarks.startAccessCount, 0);
        EXPECT_EQ(shown(library->selectedItems()), shown(ids({"a"})));
    }
}

TEST_F(MusicLibraryBrowserTest, RowsShowArtworkOrTheHeadphonesAndTheLengthInMinutesAndSeconds)
{
    struct Case { const char* name; quint64 totalTime; QByteArray artwork; const char* duration; bool red; };
    // Times are in milliseconds and are cut, not rounded: 59'999 is 59 full seconds, and 999 is
    // none. Minutes run on past an hour, so 3'725'000 is 3725 seconds, or 62 times 60 plus 5,
    // shown as "62:05". Bytes that are no picture must not stop the row from being drawn, so the
    // last case is treated like the one without artwork.
    const Case cases[] = {
        {"png", 59'999, pictureBytes(Qt::red, "PNG"), "0:59", true},
        {"jpeg", 60'000, pictureBytes(Qt::red, "JPEG"), "1:00", true},
        {"none", 3'725'000, QByteArray(), "62:05", false},
        {"broken", 999, QByteArray("not a picture"), "0:00", false},
    };
    for (const Case& c : cases) {
        MusicTrack track = fileTrack(QString::fromUtf8(c.name), c.totalTime);
        track.artwork = c.artwork;
        fake->addTrack(track);
    }
    attach(true);
    ASSERT_NE(present(), nullptr);
    VelkMusicPlayListView* list = trackList();
    // One picture of the viewport serves all the cases, so the four rows have to fit in view
    // together.
    const QImage drawn = list->viewport()->grab().toImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex index = list->model()->index(list->trackModel()->rowOf(trackId(QString::fromUtf8(c.name))), 0);
        EXPECT_EQ(index.data(VelkMusicTrackListModel::durationTextRole).toString(), QString::fromUtf8(c.duration));
        const QRect cell = list->visualRect(index);
        // Rows fill the list's width.
        EXPECT_EQ(cell.width(), list->viewport()->width());
        EXPECT_EQ(cell.height(), VelkMusicMediaItemView::rowHeight());
        const QRect artwork = VelkMusicMediaItemView::artworkRect(cell);
        EXPECT_EQ(isReddish(drawn.pixelColor(artwork.center())), c.red);
    }
}

TEST_F(MusicLibraryBrowserTest, TwentyThousandTracksListAtOnceAndOnlyRowsInViewAskForTheirDetails)
{
    constexpr int count = 20'000;
    QList<MusicTrackId> all;
    for (int i = 0; i < count; ++i) {
        // Padding to five digits, from "t00000" to "t19999", makes the order by name the same as
        // the order of adding, so the expected rows hold however the list is sorted by title.
        MusicTrack track = fileTrack(QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')));
        // A track whose details are already loaded would have no reason to ask for them.
        track.detailsLoaded = false;
        fake->addTrack(track);
        all.append(track.id);
    }
    attach(true);
    VelkMusicLibraryView* view = present();
    ASSERT_NE(view, nullptr);
    VelkMusicPlayListView* list = trackList();
    EXPECT_EQ(list->model()->rowCount(), count);
    // Rows are drawn, not made of widgets.
    EXPECT_LT(presenter->sheet()->findChildren<QWidget*>().size(), 100);

    ASSERT_TRUE(waitUntil([&] { return !fake->detailRequests.isEmpty(); }));
    // Whole rows only: a viewport 500 high with rows of 40 gives 12. The limit of two more below
    // leaves room for rows cut off at the edges.
    const int rowsInView = list->viewport()->height() / VelkMusicMediaItemView::rowHeight();
    ASSERT_GT(rowsInView, 3);
    QList<MusicTrackId> asked = fake->detailRequests.last();
    EXPECT_EQ(asked.first(), all.first());
    EXPECT_GE(asked.size(), rowsInView);
    EXPECT_LE(asked.size(), rowsInView + 2);
    // What was asked for is an unbroken run from the top, in list order and without repeats.
    EXPECT_EQ(asked, all.mid(0, asked.size()));

    // Scrolled to the end: the last rows ask.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // Scrolling may cause more than one request, so this waits until the latest one reaches the
    // last track.
    ASSERT_TRUE(waitUntil([&] { return fake->detailRequests.last().contains(all.last()); }));
    asked = fake->detailRequests.last();
    EXPECT_LE(asked.size(), rowsInView + 2);

    // Details that arrive redraw their row.
    MusicTrack read = *fake->track(all.last());
    read.title = QStringLiteral("Read From The Tags");
    read.totalTime = 61'000;
    read.detailsLoaded = true;
    QSignalSpy redrawn(list->model(), &QAbstractItemModel::dataChanged);
    fake->deliverDetails(read);
    // One signal whose first and last index are the same row, so a single arrival does not redraw
    // the whole list.
    ASSERT_EQ(redrawn.size(), 1);
    const QModelIndex last = list->model()->index(count - 1, 0);
    EXPECT_EQ(redrawn[0][0].value<QModelIndex>(), last);
    EXPECT_EQ(redrawn[0][1].value<QModelIndex>(), last);
    EXPECT_EQ(last.data().toString(), read.title);
    EXPECT_EQ(last.data(VelkMusicTrackListModel::durationTextRole).toString(), QStringLiteral("1:01"));
}

TEST_F(MusicLibraryBrowserTest, EveryBrowserOfTheRunSharesOneStateOpenedOnFirstShow)
{
    fake->addTrack(fileTrack(QStringLiteral("a")));
    fake->addTrack(fileTrack(QStringLiteral("b")));
    VelkFlag converterFlag, cutterFlag;
    QList<QList<QUrl>> converterGot, cutterGot;
    // Neither presenter is given a library, so both fall back on the shared one. The fixture's own
    // presenter and library stay null in this test.
    auto* converter = new VelkMusicImporterModifier(host.get(), converterFlag.binding(), true,
                                                     [&](const QList<QUrl>& urls) { converterGot.append(urls); });
    auto* cutter = new VelkMusicImporterModifier(host.get(), cutterFlag.binding(), false,
                                                  [&](const QList<QUrl>& urls) { cutterGot.append(urls); });

    converterFlag.setValue(true);
    // Read straight after the flag goes up, without letting the event loop run, so the sheet has
    // to exist by the time setValue() returns.
    auto* first = qobject_cast<VelkMusicLibraryView*>(converter->sheet()->content());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->trackList(), nullptr);
    EXPECT_EQ(VelkMusicLibrary::shared().library(), first->trackList()->trackModel()->library());
    // Calls the view directly instead of sending mouse events, as this test is about the shared
    // state and not about clicking.
    first->handleItemClick(trackId(QStringLiteral("b")), Qt::NoModifier);
    first->cancel();
    EXPECT_EQ(converterGot, QList<QList<QUrl>>({{}}));

    cutterFlag.setValue(true);
    auto* second = qobject_cast<VelkMusicLibraryView*>(cutter->sheet()->content());
    ASSERT_NE(second, nullptr);
    // Nothing was clicked in this sheet. "OK" is enabled because of the track chosen in the other
    // browser, whose Cancel kept the choice.
    EXPECT_TRUE(second->okButton()->isEnabled());
    second->confirm();
    EXPECT_EQ(cutterGot, QList<QList<QUrl>>({{urlOf("b")}}));
    EXPECT_EQ(&VelkMusicLibrary::shared(), &VelkMusicLibrary::shared());
    // Both presenters hold bindings to flags, and callbacks to lists, that live in this function.
    // They are deleted here and not left to the fixture, which goes only after those are gone.
    delete converter;
    delete cutter;
}

} // namespace
