#include "BrowserFixture.h"

#include "platform/library/MusicFolder.h"
#include "platform/library/MusicFolderLoader.h"
#include "uikit/VelkFlag.h"
#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicLibraryView.h"
#include "uikit/library/VelkMusicPlayListView.h"
#include "uikit/library/VelkMusicTrackListModel.h"

#include "support/LibraryFolder.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using halyard::test::waitUntil;

namespace {

// The browser over a real music folder: files tagged by ffmpeg, a playlist
// with relative, missing and remote entries.
class MusicFolderBrowserTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The music folder itself, not the fake.
        FakeMusicLibrary::uninstall();
        MusicFolder::setOverride(folder.root());
    }

    void TearDown() override { MusicFolder::setOverride(std::nullopt); }

    // The titles the track list shows, in row order.
    QStringList rowTitles() const
    {
        QStringList titles;
        QAbstractItemModel* model = trackList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->index(row, 0).data().toString());
        return titles;
    }

    static MusicTrackId idOf(const QString& path) { return MusicTrackId(QFileInfo(path).canonicalFilePath()); }

    LibraryFolder folder;
};

TEST_F(MusicFolderBrowserTest, ListsTheFolderAndItsPlaylistAndHandsBackTheChosenFiles)
{
    if (!LibraryFolder::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    const QString first = folder.makeAudioWithCover(QStringLiteral("Artist/one.mp3"),
                                                    {"-metadata", "title=First Light"});
    const QString second = folder.makeAudio(QStringLiteral("two.flac"), {"-metadata", "title=Second Wind"});
    folder.write(QStringLiteral("Road Trip.m3u"),
                 "#EXTM3U\n"
                 "#EXTINF:1,Two\n"
                 "two.flac\n"
                 "Artist/../Artist/one.mp3\n"
                 "#EXTINF:200,Gone\n"
                 "missing.mp3\n"
                 "#EXTINF:-1,Radio, live\n"
                 "http://radio.example/stream\n");

    attach(true);
    ASSERT_NE(present(), nullptr);
    EXPECT_EQ(playlistTitles(), QStringList({"All Music", "Road Trip"}));
    // Tags come in the background; until then the rows show the file names.
    ASSERT_TRUE(waitUntil([&] { return rowTitles() == QStringList({"First Light", "Second Wind"}); }))
        << rowTitles().join(u'|').toStdString();
    const QModelIndex withCover = trackList()->model()->index(trackList()->trackModel()->rowOf(idOf(first)), 0);
    EXPECT_FALSE(withCover.data(VelkMusicTrackListModel::artworkRole).value<QPixmap>().isNull());
    EXPECT_EQ(withCover.data(VelkMusicTrackListModel::durationTextRole).toString(), QStringLiteral("0:01"));

    clickPlaylist(QStringLiteral("Road Trip"));
    ASSERT_TRUE(waitUntil([&] {
        return rowTitles() == QStringList({"Second Wind", "First Light", "Gone", "Radio, live"});
    })) << rowTitles().join(u'|').toStdString();

    const QList<MusicTrackId> rows = trackList()->displayedItems();
    ASSERT_EQ(rows.size(), 4);
    clickTrack(rows[1]);
    clickTrack(rows[3], Qt::ControlModifier);
    clickTrack(rows[2], Qt::ShiftModifier);
    clickTrack(rows[0], Qt::ControlModifier);
    QTest::mouseClick(shownView()->okButton(), Qt::LeftButton);

    // In the order chosen; the stream and the missing file have no file.
    ASSERT_EQ(dismissals.size(), 1);
    EXPECT_EQ(dismissals[0], QList<QUrl>({QUrl::fromLocalFile(QFileInfo(first).canonicalFilePath()),
                                          QUrl::fromLocalFile(QFileInfo(second).canonicalFilePath())}));
    EXPECT_FALSE(flag->value());
}

// A hundred thousand entries, with pipes, folders and link loops where songs
// are expected, as a home folder taken for the music folder may hold.
class HugeMusicFolderBrowserTest : public MusicFolderBrowserTest
{
protected:
    static constexpr int songCount = 100000;

    void SetUp() override
    {
        MusicFolderBrowserTest::SetUp();
        folder.makeEmptySongs(QStringLiteral("Songs"), songCount, 1000);
        for (const char* pipe : {"Songs/pipe.mp3", "Songs/pipe.m3u"})
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path(pipe)).constData(), 0644), 0);
        folder.makeFolder("Songs/a folder.mp3");
        folder.link(folder.root(), "Songs/Folder 0000/back to the top");
        folder.link(folder.path("Songs/pipe.mp3"), "Songs/link to a pipe.mp3");
    }

    // Raises the flag without letting the event loop run: whatever the sheet
    // shows then, it showed before any of the folder could arrive.
    VelkMusicLibraryView* raise()
    {
        flag->setValue(true);
        return shownView();
    }
};

// The sheet is up before any of the folder arrives; Cancel then stops the
// reading, and the next sheet reads it all again while the event loop goes on.
TEST_F(HugeMusicFolderBrowserTest, TheSheetShowsAtOnceCancelStopsTheReadingAndTheNextSheetReadsItAll)
{
    attach(true);
    VelkMusicLibraryView* view = raise();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(library->isLoading());
    EXPECT_TRUE(view->loadingIndicator()->isVisible());
    QPointer<MusicLibrary> cutShort = library->library();
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(cutShort);
    EXPECT_FALSE(cutShort->isLoading());
    EXPECT_FALSE(cutShort->isComplete());
    // Nothing of the walk arrives any more.
    EXPECT_FALSE(waitUntil([&] { return !cutShort->allMediaItems().isEmpty(); }, 500));
    EXPECT_EQ(dismissals, QList<QList<QUrl>>({{}}));

    view = raise();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(cutShort.isNull());
    EXPECT_TRUE(library->isLoading());
    int insertions = 0;
    QObject::connect(trackList()->model(), &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
    // Counts the turns of the event loop taken while the folder is read.
    int turnsWhileReading = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { turnsWhileReading += library->isLoading() ? 1 : 0; });
    turn.start();

    ASSERT_TRUE(waitUntil([&] { return !library->isLoading(); }, 120000));
    EXPECT_TRUE(library->library()->isComplete());
    EXPECT_GT(turnsWhileReading, 0);
    EXPECT_GE(insertions, songCount / MusicFolderLoader::batchMostFiles);
    EXPECT_EQ(trackList()->model()->rowCount(), songCount);
    EXPECT_FALSE(view->loadingIndicator()->isVisible());
}

} // namespace
