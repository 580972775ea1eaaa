#include "platform/library/MusicFolderScanner.h"

#include "support/LibraryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using MusicFolderScanner::Kind;

// Records what a walk finds, and ends it after so many files.
class RecordingVisitor final : public MusicFolderScanner::Visitor
{
public:
    explicit RecordingVisitor(qsizetype stopAfter = -1) : stopAfter_(stopAfter) {}

    void found(Kind kind, ScannedFile file) override
    {
        if (saidStop)
            ++callsAfterStop;
        (kind == Kind::audioFile ? audioFiles : playlists).append(file.relativePath);
    }

    bool goOn() override
    {
        if (saidStop)
            ++callsAfterStop;
        saidStop = stopAfter_ >= 0 && audioFiles.size() + playlists.size() >= stopAfter_;
        return !saidStop;
    }

    QStringList audioFiles;
    QStringList playlists;
    bool saidStop = false;
    int callsAfterStop = 0;

private:
    qsizetype stopAfter_;
};

QStringList inLibraryOrder(QStringList paths)
{
    std::sort(paths.begin(), paths.end(),
              [](const QString& a, const QString& b) { return MusicFolderScanner::comesBefore(a, b); });
    return paths;
}

// Files come out in the library's order, whatever order the system lists a
// folder in, so that the lists mostly grow at their end while they fill.
TEST(MusicFolderScannerTest, AWalkFindsFilesInTheLibrarysOrder)
{
    LibraryFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList audio = {"b.mp3", "A/Track.mp3", "A b/x.mp3", "a.mp3", "c/d/e.flac", "C.ogg", "A.b.mp3"};
    const QStringList playlists = {"Z.m3u", "A/list.m3u8", "a.m3u"};
    for (const QString& path : audio + playlists)
        folder.write(path, "x");
    folder.write("A/notes.txt", "x");

    RecordingVisitor visitor;
    MusicFolderScanner::walk(folder.root(), visitor);
    EXPECT_EQ(visitor.audioFiles, inLibraryOrder(audio));
    EXPECT_EQ(visitor.playlists, inLibraryOrder(playlists));
}

// A walk told to stop ends there: nothing more is found and nothing more asked,
// also in the middle of a folder or between folders.
TEST(MusicFolderScannerTest, AWalkEndsAsSoonAsItIsToldToStop)
{
    LibraryFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList songs = folder.makeEmptySongs(QStringLiteral("Music"), 60, 20);
    folder.link(folder.path("Music"), "Z link");
    for (const qsizetype stopAfter : {0, 1, 19, 20, 21, 59}) {
        SCOPED_TRACE(stopAfter);
        RecordingVisitor visitor(stopAfter);
        MusicFolderScanner::walk(folder.root(), visitor);
        EXPECT_TRUE(visitor.saidStop);
        EXPECT_EQ(visitor.audioFiles, songs.mid(0, stopAfter));
        EXPECT_EQ(visitor.callsAfterStop, 0);
    }
    RecordingVisitor whole;
    MusicFolderScanner::walk(folder.root(), whole);
    EXPECT_FALSE(whole.saidStop);
    EXPECT_EQ(whole.audioFiles, songs);
}

} // namespace
