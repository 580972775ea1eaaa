/*
 * Reads music libraries from folders made on disk and checks what the reading finds, announces and
 * leaves out. Opening returns at once and the walk goes on in the background, so most tests go
 * through whenRead() or the fixture's open(), which wait for isLoading() to turn false before
 * looking at tracks and playlists. Tags and pictures are a second stage, asked for with
 * loadDetails() and awaited by loadAll(). Files are put in place before the library is opened, and
 * tracks are compared by identifiers from idOf(). The last two tests leave the waiting helpers
 * aside, because they watch the batches while they arrive.
 */
#include "platform/library/FolderMusicLibrary.h"
#include "platform/library/MusicFolder.h"
#include "platform/library/MusicFolderLoader.h"
#include "platform/library/MusicFolderScanner.h"
#include "support/FakeMusicLibrary.h"
#include "support/LibraryFolder.h"
#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

using halyard::test::waitUntil;

namespace {

// Resolves links and dot segments, so that different routes to one file give one string. Qt
// returns an empty string for a path that does not exist, so the file has to be on disk when this
// is called.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A track is identified by the canonical path of its file, which makes a link and its target one
// track. Called for files that are missing, this would give the same empty identifier to them all.
MusicTrackId idOf(const QString& path)
{
    return MusicTrackId(canonical(path));
}

// The library once it has read everything it will, and the reason it gave
// when it could not read its folder.
struct Read
{
    std::unique_ptr<MusicLibrary> library;
    // Stays empty when the library never emitted failed() while whenRead() was waiting. If it is
    // emitted more than once, the last reason is kept.
    std::optional<QString> failure;
};

// Waits for the end of the reading of a library just opened.
Read whenRead(MusicLibrary::OpenResult opened)
{
    Read read{std::move(opened.library), std::nullopt};
    // Not an ASSERT: the fatal macros return without a value and do not compile in a function that
    // returns a Read.
    EXPECT_TRUE(read.library) << show(opened.errorDescription);
    // The expectation above does not leave the function, so a null library has to turn back here
    // before it is dereferenced.
    if (!read.library)
        return read;
    // Connected before the first wait, since a failure found by the background reading is told by
    // this signal and not by the result of opening.
    QObject::connect(read.library.get(), &MusicLibrary::failed, [&read](const QString& reason) { read.failure = reason; });
    EXPECT_TRUE(waitUntil([&] { return !read.library->isLoading(); }));
    // The lambda refers to a local of this function, while the library lives on with the caller.
    // Left connected, a later failure would write through a dangling reference.
    QObject::disconnect(read.library.get(), &MusicLibrary::failed, nullptr, nullptr);
    return read;
}

// GoogleTest builds a new fixture for each test, so a test starts with a LibraryFolder of its own
// and fills it before it calls open().
class FolderMusicLibraryTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test goes on without a
    // valid folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Opens the fixture's folder and returns when the reading has ended, expecting no failure and
    // a complete library. The expectations are not fatal, so a null library is handed on to the
    // caller. A smaller artworkCacheBytes makes pictures compete for room.
    std::unique_ptr<MusicLibrary> open(qsizetype artworkCacheBytes = FolderMusicLibrary::defaultArtworkCacheBytes)
    {
        Read read = whenRead(FolderMusicLibrary::open(folder.root(), artworkCacheBytes));
        EXPECT_FALSE(read.failure) << show(read.failure.value_or(QString()));
        if (read.library) {
            EXPECT_TRUE(read.library->isComplete());
        }
        // A member of a local variable is not moved implicitly on return, and a unique_ptr cannot
        // be copied, so the move has to be written out.
        return std::move(read.library);
    }

    // The titles of the whole library, in its order.
    static QStringList titles(const MusicLibrary& library)
    {
        QStringList result;
        for (const MusicTrack& track : library.tracks(library.allMediaItems()))
            result.append(track.title);
        return result;
    }

    // Asks for every track's details and waits until all have arrived.
    static void loadAll(MusicLibrary& library, const QList<MusicTrackId>& ids)
    {
        library.loadDetails(ids);
        // The tracks are fetched anew at each check, as the returned list is a snapshot. An empty
        // list of identifiers passes at once. A timeout leaves only this helper: the failure is
        // recorded, but the calling test goes on.
        ASSERT_TRUE(waitUntil([&] {
            const QList<MusicTrack> tracks = library.tracks(ids);
            return std::all_of(tracks.begin(), tracks.end(), [](const MusicTrack& t) { return t.detailsLoaded; });
        }));
    }

    // A member, so it outlives the libraries that tests hold in local variables.
    LibraryFolder folder;
};

// A folder that cannot be used still yields a library, one with empty lists, and the reason comes
// through failed(). Having no location and having an empty one must end in the same message.
TEST_F(FolderMusicLibraryTest, OpeningFailsWithAClearDescriptionWhenThereIsNoFolderToRead)
{
    // Stands where a folder is expected, for the last of the cases.
    folder.write("a file", "not a folder");
    struct Case
    {
        std::optional<QString> location;
        // A part of the reason, not the whole of it. In the cases with a path it runs from the
        // path over the closing quotation mark into the wording, so the path has to be quoted in
        // full.
        QString descriptionHolds;
    };
    const Case cases[] = {
        {std::nullopt, "no music folder"},
        {QString(), "no music folder"},
        {folder.path("Missing Music"), folder.path("Missing Music") + "\u201D does not exist"},
        {folder.path("a file"), folder.path("a file") + "\u201D is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.location.value_or("(none)")));
        // Found where the folder is read, off the main thread: the library
        // comes at once and says so when it has looked.
        const Read read = whenRead(FolderMusicLibrary::open(c.location));
        // Fatal, because the lines below dereference the reason.
        ASSERT_TRUE(read.failure);
        EXPECT_TRUE(read.failure->contains(c.descriptionHolds)) << show(*read.failure);
        EXPECT_TRUE(read.library->allMediaItems().isEmpty());
        EXPECT_TRUE(read.library->allPlaylists().isEmpty());
    }
}

// An installed opener decides alone; without one the folder named by MusicFolder is read. Both
// settings are made through static functions and outlast the fixture, so the test ends by taking
// the opener away and resetting the override.
TEST_F(FolderMusicLibraryTest, OpenGoesThroughTheInstalledOpenerOrElseTheMusicFolder)
{
    // One byte of content will do: the scan goes by the file's name, and this test never asks for
    // details.
    const QString song = folder.write("Song.mp3", "x");

    MusicFolder::setOverride(folder.root());
    const Read fromFolder = whenRead(MusicLibrary::open());
    ASSERT_TRUE(fromFolder.library);
    EXPECT_EQ(fromFolder.library->allMediaItems(), QList<MusicTrackId>{idOf(song)});
    EXPECT_EQ(MusicFolder::placeToOpen(), QUrl::fromLocalFile(folder.root()));

    // The override still names a readable folder here. A null library therefore shows that the
    // opener goes first and that its failure does not fall back to the folder.
    FakeMusicLibrary::installFailingOpener("The library is locked.");
    const MusicLibrary::OpenResult failed = MusicLibrary::open();
    EXPECT_FALSE(failed.library);
    EXPECT_EQ(show(failed.errorDescription), "The library is locked.");

    // Takes the place of the failing opener without an uninstall in between.
    FakeMusicLibrary::installOpener([] { return std::make_unique<FakeMusicLibrary>(); });
    const MusicLibrary::OpenResult fake = MusicLibrary::open();
    EXPECT_TRUE(dynamic_cast<FakeMusicLibrary*>(fake.library.get()));

    FakeMusicLibrary::uninstall();
    // With the opener gone the override counts again, now naming a folder that was never made.
    MusicFolder::setOverride(folder.path("nowhere"));
    const Read missing = whenRead(MusicLibrary::open());
    ASSERT_TRUE(missing.failure);
    EXPECT_TRUE(missing.failure->contains(folder.path("nowhere"))) << show(*missing.failure);
    // A folder that does not exist cannot be shown to the user, so the home folder is offered in
    // its place.
    EXPECT_EQ(MusicFolder::placeToOpen(), QUrl::fromLocalFile(QDir::homePath()));
    MusicFolder::setOverride(std::nullopt);
}

// Everything a real music folder holds besides songs: the scan lists each
// audio file once, by name, and ends.
TEST_F(FolderMusicLibraryTest, ScanListsEachAudioFileOnceAndSurvivesLoopsLinksAndOddEntries)
{
    // The extension is matched without regard to case, as FLAC and OGG below are expected in the
    // result. The content does not matter to the scan.
    folder.write("b.mp3", "x");
    folder.write("A/Track 01.name.FLAC", "x");
    folder.write("A/Deep/er/Opus.opus", "x");
    folder.write("A/cover.jpg", "x");
    folder.write("A/notes.txt", "x");
    folder.write("c.OGG", "x");
    // Names that begin with a dot are passed over, for a file and for a whole folder with what it
    // holds.
    folder.write(".hidden.mp3", "x");
    folder.write(".Trash/deleted.mp3", "x");
    // The kind of an entry counts, not just its name: this must not turn up as a song.
    folder.makeFolder("folder named like a song.mp3");
    folder.link(folder.path("A"), "A/Deep/back to A");       // a loop
    folder.link("..", "A/Deep/er/up");                        // another, relative
    folder.link(folder.path("b.mp3"), "A/again b.mp3");       // the same file twice
    folder.link(folder.path("gone.mp3"), "dangling.mp3");     // leads nowhere
    folder.link(folder.path("A"), "Z link to A");             // a folder entered before
    // Opening a pipe for reading blocks until a writer comes. A scan that opened one of these, as
    // a song or as a playlist, would hang and not end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path("pipe.mp3")).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path("pipe.m3u")).constData(), 0644), 0);
    // Here the link itself looks harmless; what it leads to has to be looked at.
    folder.link(folder.path("pipe.mp3"), "link to a pipe.mp3");
    folder.makeFolder("folder named like a playlist.m3u");
    // Not UTF-8: no other part of the program could name this file again.
    const QByteArray latin1Name = QFile::encodeName(folder.root()) + "/caf\xE9.mp3";
    {
        // Made through the C library with raw bytes, because a QString path would be encoded as
        // UTF-8 on its way to the disk and could not give the lone byte E9.
        FILE* raw = std::fopen(latin1Name.constData(), "w");
        ASSERT_TRUE(raw);
        std::fclose(raw);
    }

    const std::unique_ptr<MusicLibrary> library = open();
    ASSERT_TRUE(library);
    // Ordered by path below the folder: within A, Deep comes before Track 01, then b.mp3 and c.OGG
    // follow.
    const QStringList expectedPaths = {"A/Deep/er/Opus.opus", "A/Track 01.name.FLAC", "b.mp3", "c.OGG"};
    QList<MusicTrackId> expectedIds;
    for (const QString& path : expectedPaths)
        expectedIds.append(idOf(folder.path(path)));
    // Exact equality rules out extras and repeats alike. b.mp3 is also reached as A/again b.mp3,
    // and the songs in A also through Z link to A, yet they are listed once, under their canonical
    // paths.
    EXPECT_EQ(library->allMediaItems(), expectedIds);
    // Until a tag is read the title is the file name without its last extension, so Track
    // 01.name.FLAC gives Track 01.name.
    EXPECT_EQ(titles(*library), QStringList({"Opus", "Track 01.name", "b", "c"}));

    const MusicTrack first = *library->track(expectedIds.first());
    EXPECT_EQ(first.location, QUrl::fromLocalFile(canonical(folder.path("A/Deep/er/Opus.opus"))));
    // Nobody has called loadDetails(), so the length and the picture are still at their empty
    // values, too.
    EXPECT_FALSE(first.detailsLoaded);
    EXPECT_EQ(first.totalTime, 0u);
    EXPECT_TRUE(first.artwork.isEmpty());
    EXPECT_FALSE(library->track(MusicTrackId(folder.path("pipe.mp3"))));
    ::unlink(latin1Name.constData());
}

TEST_F(FolderMusicLibraryTest, AFolderThatCannotBeReadIsPassedOver)
{
    // Permission bits do not hold back the superuser: Closed would be read and two.mp3 listed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    folder.write("Open/one.mp3", "x");
    const QString closed = folder.makeFolder("Closed");
    folder.write("Closed/two.mp3", "x");
    // Taken away after two.mp3 is written, since nothing can be put into the folder afterwards.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::Permissions()));
    const std::unique_ptr<MusicLibrary> library = open();
    // Given back before the assertion, which may leave the test, so that the folder can be entered
    // and removed again in either case.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(library);
    // open() has already expected a complete library without a failure, so one closed subfolder
    // neither fails the reading nor marks it as cut short.
    EXPECT_EQ(titles(*library), QStringList{"one"});
}

// Titles, durations and pictures come from the files' tags, read only when
// asked for and announced by identifier.
TEST_F(FolderMusicLibraryTest, DetailsComeFromTheTagsOfEachKindOfFileWhenAskedFor)
{
    if (!LibraryFolder::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    struct Case
    {
        QString file;
        // Decides how the file is made and, further down, whether a picture is expected or must be
        // absent.
        bool withCover;
        QString title; // the tag written; empty for none
        QString shownTitle;
    };
    // The first title takes accents and curly quotation marks through the tag and back. The last
    // two files get no title tag and have to fall back on their file names.
    const Case cases[] = {
        {"Tagged.mp3", true, "Caf\u00E9, the \u201Csong\u201D", "Caf\u00E9, the \u201Csong\u201D"},
        {"Lossless.flac", true, "FLAC title", "FLAC title"},
        {"Apple.m4a", true, "MP4 title", "MP4 title"},
        {"Vorbis.ogg", false, "Ogg title", "Ogg title"},
        {"Opus.opus", false, "", "Opus"},
        {"No tags at all.wav", false, "", "No tags at all"},
    };
    for (const Case& c : cases) {
        // Without a title the argument is left out altogether, so the file carries no title tag
        // rather than an empty one.
        const QStringList metadata = c.title.isEmpty() ? QStringList() : QStringList{"-metadata", "title=" + c.title};
        if (c.withCover)
            folder.makeAudioWithCover(c.file, metadata);
        else
            folder.makeAudio(c.file, metadata);
    }

    const std::unique_ptr<MusicLibrary> library = open();
    ASSERT_TRUE(library);
    // Has to listen before the first loadAll(), or the announcement for the single track would be
    // missed.
    QSignalSpy changes(library.get(), &MusicLibrary::tracksChanged);

    const MusicTrackId one = idOf(folder.path("Tagged.mp3"));
    loadAll(*library, {one});
    QList<MusicTrackId> announced;
    // Announcements may be spread over several signals, so their lists are joined. The exact match
    // below then shows that nothing else was announced, and nothing twice.
    for (const QList<QVariant>& arguments : changes)
        announced += arguments.at(0).value<QList<MusicTrackId>>();
    EXPECT_EQ(announced, QList<MusicTrackId>{one});
    // Asking for one track must not read its neighbours.
    for (const MusicTrack& track : library->tracks(library->allMediaItems()))
        EXPECT_EQ(track.detailsLoaded, track.id == one) << show(track.title);

    loadAll(*library, library->allMediaItems());
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.file));
        const MusicTrack track = *library->track(idOf(folder.path(c.file)));
        EXPECT_EQ(show(track.title), show(c.shownTitle));
        // Times are in milliseconds. A range from 0.9 to 1.2 seconds is accepted, since the
        // formats do not give back exactly the same length for a short sound.
        EXPECT_GE(track.totalTime, 900u);
        EXPECT_LE(track.totalTime, 1200u);
        // FF D8 are the bytes a JPEG picture starts with.
        if (c.withCover)
            EXPECT_TRUE(track.artwork.startsWith("\xFF\xD8")) << track.artwork.left(8).toHex().toStdString();
        else
            EXPECT_TRUE(track.artwork.isEmpty());
    }

    // Read once: asking again reads nothing and announces nothing.
    changes.clear();
    library->loadDetails(library->allMediaItems());
    QCoreApplication::processEvents();
    // waitUntil() gives false when the time runs out, so false is the wanted result: 300 ms went
    // by without an announcement.
    EXPECT_FALSE(waitUntil([&] { return !changes.isEmpty(); }, 300));
}

// Artwork is kept within a budget: pictures pushed out come back when their
// track is asked for again, and one too big for the budget is never kept.
TEST_F(FolderMusicLibraryTest, ArtworkPushedOutOfItsCacheIsReadAgainWhenAskedFor)
{
    if (!LibraryFolder::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    const QString source = folder.makeAudioWithCover("0.mp3");
    for (int i = 1; i < 5; ++i)
        ASSERT_TRUE(QFile::copy(source, folder.path(QString("%1.mp3").arg(i))));

    // The five files are copies of one another, so the size of one picture holds for all of them
    // and the budgets below can be given in pictures.
    qsizetype pictureSize = 0;
    {
        // Opened with the default budget and closed again at the end of the block, before the
        // libraries with tight budgets are opened.
        const std::unique_ptr<MusicLibrary> measuring = open();
        loadAll(*measuring, measuring->allMediaItems());
        pictureSize = measuring->track(measuring->allMediaItems().first())->artwork.size();
        // With a size of zero both budgets below would be zero and the rest would prove nothing.
        ASSERT_GT(pictureSize, 0);
    }
    // Lists the tracks that have a picture at the moment. Losing a picture does not undo the rest:
    // detailsLoaded stays true and only the artwork turns empty.
    auto withArtwork = [](const MusicLibrary& library) {
        QList<MusicTrackId> ids;
        for (const MusicTrack& track : library.tracks(library.allMediaItems())) {
            EXPECT_TRUE(track.detailsLoaded);
            if (!track.artwork.isEmpty())
                ids.append(track.id);
        }
        return ids;
    };

    // Room for four of the five pictures.
    const std::unique_ptr<MusicLibrary> opened = open(4 * pictureSize + pictureSize / 2);
    MusicLibrary& library = *opened;
    loadAll(library, library.allMediaItems());
    QList<MusicTrackId> shown = withArtwork(library);
    // The budget is 4.5 pictures. With pictures of 1000 bytes that is 4500: four take 4000, and a
    // fifth would need 5000, so one has to go.
    ASSERT_EQ(shown.size(), 4);
    MusicTrackId pushedOut;
    // One of the five identifiers is missing from shown. Which one is found out here and not
    // assumed, so the test does not depend on the order in which pictures are pushed out.
    for (const MusicTrackId& id : library.allMediaItems()) {
        if (!shown.contains(id))
            pushedOut = id;
    }
    QSignalSpy changes(&library, &MusicLibrary::tracksChanged);
    library.loadDetails({pushedOut});
    // loadAll() would not do here: detailsLoaded is already true for this track, so it would
    // return before the picture is back. The wait has to be for the picture itself.
    ASSERT_TRUE(waitUntil([&] { return !library.track(pushedOut)->artwork.isEmpty(); }));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QList<MusicTrackId>>(), QList<MusicTrackId>{pushedOut});
    // Still four: the picture that came back has pushed out another one.
    EXPECT_EQ(withArtwork(library).size(), 4);

    // A budget of twice the picture: it would crowd out the rest, so it is
    // never kept, and asking again reads nothing.
    const std::unique_ptr<MusicLibrary> small = open(2 * pictureSize);
    loadAll(*small, small->allMediaItems());
    // The picture is half of this budget and is not kept, while at less than a quarter of the
    // budget above it was. The limit for a single picture lies somewhere between.
    EXPECT_TRUE(withArtwork(*small).isEmpty());
    QSignalSpy smallChanges(small.get(), &MusicLibrary::tracksChanged);
    // A track without its picture must still count as read. Otherwise a picture that is never kept
    // would be read again at each request, without end.
    small->loadDetails(small->allMediaItems());
    EXPECT_FALSE(waitUntil([&] { return !smallChanges.isEmpty(); }, 300));
}

// loadAll() waits for detailsLoaded on every track, so a file that cannot be read has to be marked
// as done as well; if it were not, the wait would run out.
TEST_F(FolderMusicLibraryTest, FilesThatCannotBeReadKeepTheirNameAndTheRestStillLoads)
{
    if (!LibraryFolder::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    folder.makeAudio("Good.mp3", {"-metadata", "title=Good song"});
    folder.write("Noise.mp3", QByteArray(4096, '\xA5'));
    folder.write("Empty.flac", QByteArray());
    // An ID3 header that claims far more tag than the file holds.
    QFile good(folder.path("Good.mp3"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The size in an ID3v2 header is four bytes of seven bits, so 7F four times claims 268435455
    // bytes, while this file has at most 10 + 600 + 2000 = 2610. The length 10 is passed because
    // the header holds zero bytes, at which a plain string would end.
    folder.write("Broken tag.mp3", QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + QByteArray(600, '\x5A')
                                       + good.readAll().right(2000));
    const QString vanishing = folder.makeAudio("Vanishing.ogg");
    const QString locked = folder.makeAudio("Locked.mp3", {"-metadata", "title=Locked song"});
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));

    const std::unique_ptr<MusicLibrary> library = open();
    ASSERT_TRUE(library);
    // Gone between the scan, which has listed it, and the reading of its tags. The track stays in
    // the library under its file name.
    ASSERT_TRUE(QFile::remove(vanishing));
    loadAll(*library, library->allMediaItems());

    // The superuser can open the file in spite of its permissions and so gets the title from the
    // tag.
    const QString lockedTitle = ::geteuid() == 0 ? "Locked song" : "Locked";
    EXPECT_EQ(titles(*library), QStringList({"Broken tag", "Empty", "Good song", lockedTitle, "Noise", "Vanishing"}));
    for (const QString name : {"Empty.flac", "Noise.mp3", "Broken tag.mp3"}) {
        const MusicTrack track = *library->track(idOf(folder.path(name)));
        EXPECT_TRUE(track.artwork.isEmpty()) << show(name);
        // The file is still there, so the track keeps its location although nothing could be read
        // from it.
        EXPECT_TRUE(track.location) << show(name);
    }
    EXPECT_EQ(library->track(idOf(folder.path("Empty.flac")))->totalTime, 0u);
}

// Destroys the library while a long request for details is under way, at different moments, and
// lets what is left in the event queue run afterwards.
TEST_F(FolderMusicLibraryTest, DestroyingTheLibraryWhileItReadsStopsCleanly)
{
    if (!LibraryFolder::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    // Three hundred files with pictures give the reading enough to do that it is unlikely to be
    // over when the library goes.
    const QString source = folder.makeAudioWithCover("Album/00.mp3");
    for (int i = 1; i < 300; ++i)
        ASSERT_TRUE(QFile::copy(source, folder.path(QString("Album/%1.mp3").arg(i, 2, 10, QChar('0')))));
    // Round 0 destroys the library straight after the request. The later rounds wait for the first
    // track's details, so that the end falls into the middle of the reading.
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<MusicLibrary> library = open();
        ASSERT_EQ(library->allMediaItems().size(), 300);
        library->loadDetails(library->allMediaItems());
        if (round > 0)
            waitUntil([&] { return library->track(library->allMediaItems().first())->detailsLoaded; });
        library.reset();
        // Runs what is still queued within the same round, so that a late result reaching for the
        // destroyed library would show here.
        QCoreApplication::processEvents();
    }
}

// Playlists as they come from other programs: relative paths in and out of
// the folder, missing files, streams, themselves.
TEST_F(FolderMusicLibraryTest, PlaylistsListTheirEntriesAsTracksWithOrWithoutAFile)
{
    if (!LibraryFolder::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH";
    // A second folder outside the library's own, for an entry that the walk does not come across.
    LibraryFolder elsewhere;
    const QString outside = elsewhere.makeAudio("Outside.mp3", {"-metadata", "title=From elsewhere"});
    folder.makeAudio("Album/Tagged.mp3", {"-metadata", "title=Tag wins"});
    folder.makeAudio("Album/Plain.wav");
    folder.makeAudio("Album/Live: Tokyo.mp3");
    folder.link(folder.path("Album"), "Linked Album");
    folder.makeFolder("Album/Just a folder");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path("Album/Pipe.mp3")).constData(), 0644), 0);
    // Relative to Lists, where there is no Album folder, so this entry leads to no file.
    folder.write("Lists/Other.m3u", "Album/Plain.wav\n");

    // Twelve entries of which seven become tracks. The two playlists, the folder and the pipe are
    // left out, and the file URL leads through Linked Album to Plain.wav, which the second entry
    // has already listed.
    const QByteArray mixed = "#EXTM3U\r\n"
                             "#EXTINF:61,Playlist title, ignored\r\n"
                             "../Album/Tagged.mp3\r\n"
                             "#EXTINF:42,Playlist title kept\r\n"
                             "..\\Album\\Plain.wav\r\n"
                             "#EXTINF:-1,Radio Paradise\r\n"
                             "http://stream.example/radio.mp3\r\n"
                             "#EXTINF:180,Gone Song\r\n"
                             "../Album/Gone.mp3\r\n"
                             "../Album/Missing without info.flac\r\n"
                             "Mixed.m3u\r\n"
                             "Other.m3u\r\n"
                             "../Album/Just a folder\r\n"
                             "../Album/Pipe.mp3\r\n"
                             "file://"
                             + QUrl::toPercentEncoding(folder.path("Linked Album/Plain.wav"), "/")
                             + "\r\n"
                               "../Album/Live: Tokyo.mp3\r\n"
                             + QFile::encodeName(outside) + "\r\n";
    folder.write("Lists/Mixed.m3u", mixed);
    folder.write("Lists/Empty.m3u8", QByteArray());
    // Starts with a UTF-8 byte order mark, which must not become part of the path. The list lies
    // two folders deep, so two steps up reach the library's folder.
    folder.write("Lists/Sub/Nested.M3U8", "\xEF\xBB\xBF../../Album/Plain.wav\n");

    const std::unique_ptr<MusicLibrary> library = open();
    ASSERT_TRUE(library);

    QStringList names;
    for (const MusicPlaylist& playlist : library->allPlaylists())
        names.append(playlist.name);
    // Ordered by path and not by name: Nested lies in Lists/Sub and comes last, though by name it
    // would stand before Other.
    EXPECT_EQ(names, QStringList({"Empty", "Mixed", "Other", "Nested"}));
    const MusicPlaylist mixedList = library->allPlaylists().at(1);
    EXPECT_EQ(mixedList.id, MusicPlaylistId(canonical(folder.path("Lists/Mixed.m3u"))));
    EXPECT_TRUE(library->allPlaylists().at(0).items.isEmpty());
    // Album/Plain.wav is not beside Other.m3u: listed, without a file.
    const QList<MusicTrack> otherTracks = library->tracks(library->allPlaylists().at(2).items);
    ASSERT_EQ(otherTracks.size(), 1);
    EXPECT_EQ(otherTracks[0].title, "Plain");
    EXPECT_FALSE(otherTracks[0].location);
    // A track known only from a playlist does not join the list of the whole library.
    EXPECT_FALSE(library->allMediaItems().contains(otherTracks[0].id));
    EXPECT_EQ(library->allPlaylists().at(3).items, QList<MusicTrackId>{idOf(folder.path("Album/Plain.wav"))});

    struct Expected
    {
        QString title;
        std::optional<QString> file;
        // Zero means that the time is not checked, not that it has to be zero.
        quint64 totalTime;
    };
    // Compares the playlist's tracks with a table, fetching them anew on each call, so it can
    // serve before and after the tags are read. The sizes are checked first because both lists are
    // indexed together; that assertion leaves only the lambda.
    auto expectTracks = [&](const QList<Expected>& expected) {
        const QList<MusicTrack> tracks = library->tracks(mixedList.items);
        ASSERT_EQ(tracks.size(), expected.size());
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            SCOPED_TRACE(show(expected[i].title));
            EXPECT_EQ(show(tracks[i].title), show(expected[i].title));
            const std::optional<QString>& file = expected[i].file;
            EXPECT_EQ(tracks[i].location, file ? std::optional(QUrl::fromLocalFile(canonical(*file))) : std::nullopt);
            if (expected[i].totalTime > 0) {
                EXPECT_EQ(tracks[i].totalTime, expected[i].totalTime);
            }
        }
    };
    // Before any tag is read the playlist's own titles and durations stand in.
    expectTracks({
        {"Playlist title, ignored", folder.path("Album/Tagged.mp3"), 61000},
        {"Playlist title kept", folder.path("Album/Plain.wav"), 42000},
        {"Radio Paradise", std::nullopt, 0},
        {"Gone Song", std::nullopt, 180000},
        {"Missing without info", std::nullopt, 0},
        {"Live: Tokyo", folder.path("Album/Live: Tokyo.mp3"), 0},
        {"Outside", outside, 0},
    });
    // The same file by any route is the same track as in the whole library.
    EXPECT_TRUE(library->allMediaItems().contains(mixedList.items.at(1)));
    // Outside.mp3 exists and has a location, but it lies outside the folder: it can be reached
    // through the playlist alone.
    EXPECT_FALSE(library->allMediaItems().contains(mixedList.items.at(6)));

    // The list holds a stream and missing files, too. They have to report their details as loaded,
    // or this wait would run out.
    loadAll(*library, mixedList.items);
    // A title tag replaces the playlist's title, as for Tagged.mp3. Plain.wav was made without one
    // and keeps the playlist's. Gone Song has no file that could correct it and keeps its 180
    // seconds, that is 180000.
    expectTracks({
        {"Tag wins", folder.path("Album/Tagged.mp3"), 0},
        {"Playlist title kept", folder.path("Album/Plain.wav"), 0},
        {"Radio Paradise", std::nullopt, 0},
        {"Gone Song", std::nullopt, 180000},
        {"Missing without info", std::nullopt, 0},
        {"Live: Tokyo", folder.path("Album/Live: Tokyo.mp3"), 0},
        {"From elsewhere", outside, 0},
    });
    // The 61000 from the playlist has given way to the length of the file itself.
    EXPECT_LE(library->track(mixedList.items.at(0))->totalTime, 1200u);
}

TEST_F(FolderMusicLibraryTest, PlaylistsWithNamesOrEntriesThatAreNotUtf8)
{
    // On disk the accented letters are two bytes each, C3 A9 and C3 A0, while the playlist below
    // has E9 and E0. The entry is found only if the text is decoded first and the path then
    // encoded for the disk.
    folder.write("Album/D\u00E9j\u00E0 vu.mp3", "x");
    // Latin-1 text naming a file whose name is UTF-8 on disk.
    folder.write("Latin.m3u", "#EXTINF:10,D\xE9j\xE0 vu (Latin-1)\nAlbum/D\xE9j\xE0 vu.mp3\nAlbum/\xFF\xFE.mp3\n");
    const QByteArray badName = QFile::encodeName(folder.root()) + "/Bad \xE9.m3u";
    FILE* raw = std::fopen(badName.constData(), "w");
    ASSERT_TRUE(raw);
    // The content is valid UTF-8 and names a file that exists, so it can only be the playlist's
    // own name that keeps it out of the list.
    std::fputs("Album/D\xC3\xA9j\xC3\xA0 vu.mp3\n", raw);
    std::fclose(raw);

    const std::unique_ptr<MusicLibrary> library = open();
    ASSERT_TRUE(library);
    ASSERT_EQ(library->allPlaylists().size(), 1);
    const MusicPlaylist latin = library->allPlaylists().first();
    EXPECT_EQ(show(latin.name), "Latin");
    const QList<MusicTrack> tracks = library->tracks(latin.items);
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].id, idOf(folder.path("Album/D\u00E9j\u00E0 vu.mp3")));
    EXPECT_EQ(show(tracks[0].title), "D\u00E9j\u00E0 vu (Latin-1)");
    // The bytes FF FE name no file, yet the entry stays as a track. Read as Latin-1 they still
    // give a title to show.
    EXPECT_FALSE(tracks[1].location);
    EXPECT_EQ(show(tracks[1].title), "\u00FF\u00FE");
    ::unlink(badName.constData());
}

// A folder read while its sheet is up: what arrives goes where the library's
// order puts it, and every announcement says where, so that a list shown
// meanwhile stays the library's list at every step.
TEST_F(FolderMusicLibraryTest, AFolderLargerThanABatchArrivesBatchByBatchEachEntryInItsPlace)
{
    // A hundred more than one batch can hold, so the songs cannot arrive in a single announcement
    // whatever the size of a batch is.
    const int songCount = int(MusicFolderLoader::batchMostFiles) + 100;
    const QStringList routes = folder.makeEmptySongs("Songs", songCount, 700);
    folder.write("Songs/late.m3u", "Folder 0000/000000.mp3\n");
    // Found last, once the walk is done with everything without links, but
    // first in the library's order: in place, before rows already there.
    LibraryFolder elsewhere;
    elsewhere.write("Linked/x.mp3", "x");
    elsewhere.write("Linked/y.mp3", "x");
    elsewhere.write("Linked/early.m3u", "x.mp3\n");
    // The name begins with a zero so that it sorts before Songs.
    folder.link(elsewhere.path("Linked"), "0 link");

    // Not opened through whenRead(): its wait would let the batches go by before the slots below
    // are connected.
    MusicLibrary::OpenResult opened = FolderMusicLibrary::open(folder.root());
    MusicLibrary& library = *opened.library;
    QList<MusicTrackId> shownItems;
    QList<MusicPlaylist> shownPlaylists;
    int itemBatches = 0;
    bool someWentBeforeOthers = false;
    // Does what a list view would do: keeps a copy of its own, changes it by the announced
    // insertions alone and compares it with the library after each batch. The library must already
    // hold the new entries when it announces them, since they are copied from there.
    QObject::connect(&library, &MusicLibrary::mediaItemsInserted, [&](const MusicLibraryInsertions& insertions) {
        ++itemBatches;
        for (const MusicLibraryInsertion& insertion : insertions) {
            // Has to be looked at before the insertion makes the list longer. A run that is
            // appended starts at the current size; a smaller start means that it goes before rows
            // already shown.
            someWentBeforeOthers |= insertion.first < shownItems.size();
            makeInsertion(shownItems, library.allMediaItems(), insertion);
        }
        EXPECT_EQ(shownItems, library.allMediaItems());
    });
    QObject::connect(&library, &MusicLibrary::playlistsInserted, [&](const MusicLibraryInsertions& insertions) {
        for (const MusicLibraryInsertion& insertion : insertions)
            makeInsertion(shownPlaylists, library.allPlaylists(), insertion);
        EXPECT_EQ(shownPlaylists, library.allPlaylists());
    });
    EXPECT_TRUE(library.isLoading());
    ASSERT_TRUE(waitUntil([&] { return !library.isLoading(); }, 60000));

    EXPECT_TRUE(library.isComplete());
    EXPECT_GE(itemBatches, 2);
    EXPECT_TRUE(someWentBeforeOthers);
    QList<MusicTrackId> expected = {idOf(elsewhere.path("Linked/x.mp3")), idOf(elsewhere.path("Linked/y.mp3"))};
    // The routes come back in the order of the library, so they can be appended as they are after
    // the two linked songs.
    for (int i = 0; i < songCount; ++i)
        expected.append(idOf(folder.path(routes[i])));
    EXPECT_EQ(library.allMediaItems(), expected);
    QStringList playlistNames;
    for (const MusicPlaylist& playlist : library.allPlaylists())
        playlistNames.append(playlist.name);
    // In the order of their folders, although early.m3u was found after late.m3u.
    EXPECT_EQ(playlistNames, QStringList({"early", "late"}));
    EXPECT_EQ(library.allPlaylists().at(0).items, QList<MusicTrackId>{expected.at(0)});
    // Position 2 is the first of the made songs, after x.mp3 and y.mp3, and is the file late.m3u
    // names.
    EXPECT_EQ(library.allPlaylists().at(1).items, QList<MusicTrackId>{expected.at(2)});
}

// Stopped, or gone, while the folder is still being read: nothing more
// arrives, not even what was already on its way, and nothing is touched.
TEST_F(FolderMusicLibraryTest, NothingArrivesOnceTheReadingIsStoppedOrTheLibraryGone)
{
    // Enough songs that the walk is still going on when the first batch is handled.
    folder.makeEmptySongs("Songs", 20000, 1000);
    enum class End { stopAtFirstBatch, destroyAtOnce, destroyAfterFirstBatch };
    struct Case { End end; const char* name; };
    const Case cases[] = {
        {End::stopAtFirstBatch, "stopped as the first batch arrives"},
        {End::destroyAtOnce, "destroyed before anything arrived"},
        {End::destroyAfterFirstBatch, "destroyed after the first batch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MusicLibrary> library = std::move(FolderMusicLibrary::open(folder.root()).library);
        int announcements = 0;
        // The end of loading counts as an announcement as well, so it must not follow a stop
        // either.
        auto count = [&announcements] { ++announcements; };
        QObject::connect(library.get(), &MusicLibrary::loadingEnded, count);
        // The count stands first in the condition so that it goes up in all the cases. Stopping
        // from inside the slot means that the library has to bear stopLoading() in the middle of
        // its own announcement.
        QObject::connect(library.get(), &MusicLibrary::mediaItemsInserted, [&] {
            // Whatever followed this batch may be queued already: it is
            // dropped too.
            if (++announcements == 1 && c.end == End::stopAtFirstBatch)
                library->stopLoading();
        });
        if (c.end == End::destroyAtOnce)
            library.reset();
        else
            ASSERT_TRUE(waitUntil([&] { return announcements > 0; }));
        // In the stopped case the slot has already ended the reading by now, so this number must
        // not change any more.
        const qsizetype arrived = library ? library->allMediaItems().size() : 0;
        // Done here and not in the slot, where it would delete the library while it is still
        // emitting.
        if (c.end == End::destroyAfterFirstBatch)
            library.reset();

        // Long enough for the rest of the walk to come, were it coming.
        EXPECT_FALSE(waitUntil([&] { return announcements > 1; }, 1000)) << announcements;
        // Left only in the stopped case. A stopped library is no longer loading but not complete
        // either, and keeps what had arrived.
        if (library) {
            EXPECT_FALSE(library->isLoading());
            EXPECT_FALSE(library->isComplete());
            EXPECT_EQ(library->allMediaItems().size(), arrived);
            EXPECT_LT(arrived, 20000);
        }
    }
}

} // namespace
