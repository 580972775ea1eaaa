// TMPDIR naming a folder that does not exist: temporary files go to the
// system's temporary folder, never to the working directory.
#include "KeepGoing.h"
#include "MediaFixtures.h"

#include "core/VelkFileUtilities.h"
#include "platform/StandardPaths.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QTemporaryDir>

using namespace FFMpegService;
using halyard::test::awaitFuture;

namespace {

// Points TMPDIR and the working directory elsewhere while it lives.
class Surroundings
{
public:
    // The old values are read in the initializer list, before the body overwrites them. The
    // members are declared in that same order, so wasSet_ and the saved text both describe the
    // state before the change.
    Surroundings(const QByteArray& temporary, const QString& working)
        : wasSet_(qEnvironmentVariableIsSet("TMPDIR"))
        , savedTemporary_(qgetenv("TMPDIR"))
        , savedWorking_(QDir::currentPath())
    {
        qputenv("TMPDIR", temporary);
        EXPECT_TRUE(QDir::setCurrent(working));
    }
    ~Surroundings()
    {
        // Each round's object dies at the end of the loop body, so the process has left the
        // temporary working folder before that folder is removed.
        QDir::setCurrent(savedWorking_);
        if (wasSet_)
            qputenv("TMPDIR", savedTemporary_);
        else
            qunsetenv("TMPDIR");
    }

private:
    // qgetenv answers an empty array both for an unset and for an empty variable; this flag lets
    // the destructor restore whichever it was.
    bool wasSet_;
    QByteArray savedTemporary_;
    QString savedWorking_;
};

TEST(MissingTemporaryFolder, CoversStillWorkAndNothingLandsInTheWorkingDirectory)
{
    MediaFixtures files;
    files.make("short.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=0.5"});
    files.make("small.jpg", {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-frames:v", "1"});
    const QUrl song = files.make("cover.mp3", {"-i", files.path("short.wav"), "-i", files.path("small.jpg"), "-map",
                                               "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "copy",
                                               "-disposition:v", "attached_pic"});
    QTemporaryDir working;
    ASSERT_TRUE(working.isValid());
    // Anything made there, even for a moment, shows as a change.
    QFileSystemWatcher watcher({working.path()});
    int changes = 0;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&changes] { ++changes; });

    // The relative value resolves against the working directory, so creating it there would show
    // up in the watched folder.
    for (const QByteArray& temporary : {QByteArray("/nonexistent-temporary-folder"), QByteArray("relative/tmp")}) {
        SCOPED_TRACE(temporary.constData());
        const Surroundings surroundings(temporary, working.path());
        EXPECT_EQ(StandardPaths::temporaryDirectory(), "/tmp");
        EXPECT_TRUE(QDir::isAbsolutePath(VelkFileUtilities::tempFileURL("jpg").toLocalFile()));

        const VelkMediaInfo probed = awaitFuture(mediaInfo(song));
        ASSERT_TRUE(probed.artwork.has_value()) << "the probe's cover";
        // Slashes become dashes, giving each round its own flat name: "relative/tmp" becomes
        // "relative-tmp.mka".
        const QUrl written = files.url(QString::fromLatin1(temporary).replace('/', '-') + ".mka");
        awaitFuture(convert(song, probed, VelkMediaFormat::firstChoicesFor(VelkFormatID::mka), written, keepGoing));
        const VelkMediaInfo result = awaitFuture(mediaInfo(written));
        ASSERT_TRUE(result.artwork.has_value()) << "the attached cover";
        EXPECT_EQ(result.artwork->size(), probed.artwork->size());
    }
    // Change notifications arrive through the event loop. Without this call the count could still
    // be 0 merely because a pending one was not delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
    // The listing finds what stayed behind, while the counter also catches an entry that was made
    // and removed again.
    EXPECT_TRUE(QDir(working.path()).isEmpty());
}

} // namespace
