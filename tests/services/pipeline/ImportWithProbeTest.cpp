// The importer as the tools use it: each file probed with the real ffprobe off
// the main thread, its item built on the main thread.
#include "services/pipeline/VelkImporter.h"

#include "core/PlatformError.h"
#include "../tools/StubToolFixture.h"
#include "services/tools/MediaProbe.h"
#include "support/ChildProcesses.h"
#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace {

using halyard::test::waitUntil;

// The flag is filled in by the code that builds the item, so it records the thread that code ran
// on.
struct ProbedFile
{
    QString name;
    double duration = 0;
    bool builtOnMainThread = false;
};

// Records the importer's callbacks for a test to read afterwards. The importer is given a plain
// pointer to it, so the tests wait until no import is running before it goes out of scope.
class ProbingTarget : public QObject, public VelkImportable<ProbedFile>
{
public:
    QStringList probed;
    QStringList ended;
    QList<float> progress;
    // Whether the files' items are made ahead of their turn.
    bool ahead = false;
    // Asks the import to stop once this many files have ended.
    qsizetype stopAfter = -1;
    QList<ProbedFile> items;
    QString error;
    bool completed = false;

    // The first function does the probing and is handed a stop check to pass on; the second turns
    // the result into an item. Both hold the URL by value because they may run after this call has
    // returned. The name is noted when the item is asked for, not when its probe ends.
    QFuture<ProbedFile> createItem(const QUrl& url) override
    {
        probed.append(url.fileName());
        return VelkImporter::makeItem(
            this, [url](const ToolTick& stop) { return FFMpegService::mediaInfo(url, FFMpegService::processRunner(), stop); },
            [url](const VelkMediaInfo& info) {
                return ProbedFile{url.fileName(), info.format.duration,
                                  QThread::currentThread() == QCoreApplication::instance()->thread()};
            });
    }
    bool mayMakeAhead(const QUrl&) const override { return ahead; }
    void onSingleEnd(const ProbedFile& item) override
    {
        ended.append(item.name);
        // The default of -1 equals no list size, so nothing is stopped unless a test sets a count.
        // Cancelling here just raises the flag that isCancelled() reports.
        if (ended.size() == stopAfter)
            cancelled_ = true;
    }
    bool isCancelled() const override { return cancelled_; }
    void setCancelled(bool cancelled) override { cancelled_ = cancelled; }
    void onImportProgress(float value) override { progress.append(value); }
    void onImportComplete(const QList<ProbedFile>& made, const std::exception_ptr& failure) override
    {
        items = made;
        // A null failure means success and leaves the error text empty, which the tests rely on.
        // An exception can be read from the pointer only by rethrowing it.
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& caught) {
                error = localizedDescription(caught);
            }
        }
        // Set last, so that whoever waits for it finds the items and the error already filled in.
        completed = true;
    }

private:
    bool cancelled_ = false;
};

TEST(ImportWithProbe, ProbesEachFileUntilOneIsNotAudio)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed on PATH";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tone = halyard::test::makeMediaFixture(folder.path(), "tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5"});
    QFile notes(folder.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("these are words, not sound\n");
    notes.close();
    // Files in front of the one that is not audio, and after it.
    QList<QUrl> urls;
    QStringList before;
    // Each copy gets its own name, which makes the order of the callbacks visible.
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("tone %1.wav").arg(i);
        ASSERT_TRUE(QFile::copy(tone, folder.filePath(name)));
        urls.append(QUrl::fromLocalFile(folder.filePath(name)));
        before.append(name);
    }
    urls.append(QUrl::fromLocalFile(notes.fileName()));
    for (int i = 0; i < 4; ++i)
        urls.append(QUrl::fromLocalFile(tone));
    // This file does not exist. With the six tones, the notes and four more tones it brings the
    // list to 12 URLs.
    urls.append(QUrl::fromLocalFile(folder.filePath("never reached.wav")));

    // Making items ahead may change which files get probed, but what the target sees must be the
    // same in both modes.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "made ahead" : "one at a time");
        ProbingTarget target;
        target.ahead = ahead;
        VelkImporter::importURLs(urls, &target);
        ASSERT_TRUE(waitUntil([&] { return target.completed; }, 60000));
        ASSERT_TRUE(waitUntil([] { return VelkImporter::runningImportCount() == 0; }));

        // When items are made ahead, files behind the notes may have been asked for too, so the
        // exact list holds only for the other mode.
        if (!ahead) {
            EXPECT_EQ(target.probed, before + QStringList{"notes.txt"});
        }
        EXPECT_EQ(target.ended, before);
        ASSERT_EQ(target.progress.size(), before.size());
        // Progress counts ended files against the whole list and stops at the failure: 6 of 12
        // gives 0.5, and no final report of 1 follows.
        EXPECT_EQ(target.progress.last(), float(before.size()) / float(urls.size()));
        ASSERT_EQ(target.items.size(), before.size());
        EXPECT_EQ(target.items[0].name, QStringLiteral("tone 0.wav"));
        EXPECT_NEAR(target.items[0].duration, 0.5, 0.05);
        EXPECT_TRUE(target.items[0].builtOnMainThread);
        EXPECT_FALSE(target.error.isEmpty());
    }
}

// Probes of files after the one whose turn it is run at once; a stop of the
// import ends them: their children end and their temporary covers go.
class StoppedImportWithProbe : public StubToolFixture
{
};

TEST_F(StoppedImportWithProbe, EndsTheProbesMadeAheadAndLeavesNoFileBehind)
{
    // The stub ends by running this path, so it is looked up before a stub of the same name is
    // written.
    const QString realProbe = QStandardPaths::findExecutable("ffprobe");
    if (!halyard::test::hasFfmpeg() || realProbe.isEmpty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed on PATH";
    const QString pids = path("pids");
    const QString outputs = path("outputs");
    // The number of covers expected to hang at once: one less than the limit for items made ahead,
    // but at most 3, since three files with covers follow the first.
    const int stuck = int(std::min<qsizetype>(3, VelkImporter::aheadLimit() - 1));
    // The first file's probe ends once the covers of the files after it are
    // being copied; each copy writes its file and then hangs.
    writeTool("ffprobe", "echo $$ >> '" + pids.toUtf8() + "'\n"
              "case \"$*\" in *first.wav*) while [ \"$(cat '" + outputs.toUtf8() + "' 2>/dev/null | wc -l)\" -lt "
              + QByteArray::number(stuck) + " ]; do sleep 0.05; done;; esac\n"
              "exec '" + realProbe.toUtf8() + "' \"$@\"");
    // The loop leaves the last argument, the output path, in $last, and the redirect creates that
    // file empty. exec lets sleep take over the shell's process, so the recorded id is that of the
    // process that hangs.
    writeTool("ffmpeg", "echo $$ >> '" + pids.toUtf8() + "'\n"
              "for last; do :; done\n: > \"$last\"\necho \"$last\" >> '" + outputs.toUtf8() + "'\nexec sleep 60");

    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    QList<QUrl> urls{QUrl::fromLocalFile(halyard::test::makeMediaFixture(
        media.path(), "first.wav", {"-f", "lavfi", "-i", "sine=duration=0.2"}))};
    const QString cover = halyard::test::makeMediaFixture(media.path(), "cover.png",
                                                          {"-f", "lavfi", "-i", "color=s=64x64", "-frames:v", "1"});
    // An attached picture makes the probe of these files start the ffmpeg stub; first.wav has none
    // and can finish.
    for (int i = 0; i < 3; ++i) {
        urls.append(QUrl::fromLocalFile(halyard::test::makeMediaFixture(
            media.path(), QStringLiteral("covered %1.mp3").arg(i),
            {"-f", "lavfi", "-i", "sine=duration=0.2", "-i", cover, "-map", "0", "-map", "1", "-c:v", "copy",
             "-disposition:v", "attached_pic"})));
    }

    ProbingTarget target;
    target.ahead = true;
    target.stopAfter = 1;
    VelkImporter::importURLs(urls, &target);
    ASSERT_TRUE(waitUntil([&] { return target.completed; }, 60000));
    ASSERT_TRUE(waitUntil([] { return VelkImporter::runningImportCount() == 0; }));

    EXPECT_EQ(target.ended, QStringList{"first.wav"});
    EXPECT_EQ(target.items.size(), 1);
    // A stop is reported as a failure, yet the item made before it is still handed over.
    EXPECT_FALSE(target.error.isEmpty());
    const QList<qint64> started = halyard::test::recordedPids(pids);
    // One probe for the first file, then a probe and a cover copy for each hanging one: with 3 of
    // them, at least 7 processes.
    EXPECT_GE(started.size(), 1 + 2 * stuck);
    // The stub sleeps for 60 seconds and this waits 20, so children that were left to end by
    // themselves would not pass.
    EXPECT_TRUE(waitUntil([&] {
        return std::none_of(started.cbegin(), started.cend(), &halyard::test::processExists);
    }, 20000));
    QFile written(outputs);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> covers = written.readAll().trimmed().split('\n');
    EXPECT_EQ(covers.size(), stuck);
    for (const QByteArray& file : covers) {
        // Waits for each file, as its removal may come a little after its process has gone.
        EXPECT_TRUE(waitUntil([&] { return !QFile::exists(QString::fromUtf8(file)); })) << file.toStdString();
    }
}

} // namespace
