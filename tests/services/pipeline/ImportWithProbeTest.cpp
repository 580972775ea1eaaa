// The importer as the tools use it: each file probed with the real ffprobe off
// the main thread, its item built on the main thread.
#include "services/pipeline/VelkImporter.h"

#include "core/PlatformError.h"
#include "services/tools/MediaProbe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

using halyard::test::waitUntil;

struct ProbedFile
{
    QString name;
    double duration = 0;
    bool builtOnMainThread = false;
};

class ProbingTarget : public QObject, public VelkImportable<ProbedFile>
{
public:
    QStringList probed;
    QList<float> progress;
    QList<ProbedFile> items;
    QString error;
    bool completed = false;

    QFuture<ProbedFile> createItem(const QUrl& url) override
    {
        probed.append(url.fileName());
        return VelkImporter::makeItem(
            this, [url] { return FFMpegService::mediaInfo(url); },
            [url](const VelkMediaInfo& info) {
                return ProbedFile{url.fileName(), info.format.duration,
                                  QThread::currentThread() == QCoreApplication::instance()->thread()};
            });
    }
    void onImportProgress(float value) override { progress.append(value); }
    void onImportComplete(const QList<ProbedFile>& made, const std::exception_ptr& failure) override
    {
        items = made;
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& caught) {
                error = localizedDescription(caught);
            }
        }
        completed = true;
    }
};

TEST(ImportWithProbe, ProbesEachFileUntilOneIsNotAudio)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed on PATH";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tone = folder.filePath("tone.wav");
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", tone});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    QFile notes(folder.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("these are words, not sound\n");
    notes.close();

    ProbingTarget target;
    VelkImporter::importURLs({QUrl::fromLocalFile(tone), QUrl::fromLocalFile(notes.fileName()),
                              QUrl::fromLocalFile(folder.filePath("never reached.wav"))},
                             &target);
    ASSERT_TRUE(waitUntil([&] { return target.completed; }, 60000));
    ASSERT_TRUE(waitUntil([] { return VelkImporter::runningImportCount() == 0; }));

    EXPECT_EQ(target.probed, (QStringList{"tone.wav", "notes.txt"}));
    EXPECT_EQ(target.progress, (QList<float>{1.0f / 3.0f}));
    ASSERT_EQ(target.items.size(), 1);
    EXPECT_EQ(target.items[0].name, QStringLiteral("tone.wav"));
    EXPECT_NEAR(target.items[0].duration, 0.5, 0.05);
    EXPECT_TRUE(target.items[0].builtOnMainThread);
    EXPECT_FALSE(target.error.isEmpty());
}

} // namespace
