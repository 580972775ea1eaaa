#include "BrowserFixture.h"

#include "platform/library/MusicFolder.h"
#include "uikit/VelkFlag.h"
#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicLibraryView.h"
#include "uikit/library/VelkMusicPlayListView.h"
#include "uikit/library/VelkMusicTrackListModel.h"

#include "support/LibraryFolder.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using halyard::test::waitUntil;

namespace {

// The browser over a real music folder: files tagged by ffmpeg, a playlist
// with relative, missing and remote entries.
class MusicFolderBrowserTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        if (!LibraryFolder::hasFfmpeg())
            GTEST_SKIP() << "ffmpeg is needed on PATH";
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

} // namespace
