// Two conversions under way must not starve the rest of the program's
// background work, even on one processor: a tool run holds no thread while its
// child works. Stand-ins for ffmpeg answer at once, except a conversion, which
// takes five seconds.
#include "app/CutterProjectVM.h"
#include "converter/ConverterServices.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "services/documents/VelkOutputFolder.h"
#include "services/tools/FFMpegService.h"
#include "support/FakeAudioEngine.h"
#include "support/MediaValues.h"
#include "support/ProcessorPinning.h"
#include "support/TestEnvironment.h"
#include "uikit/VelkLoggerVM.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkProjectFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using halyard::test::waitUntil;

// Every ffmpeg run the program makes here, told apart by its arguments. A
// conversion or an export (a run that reports its progress) writes a few
// bytes into its output, the last file named, as the tool would.
const QByteArray fakeFfmpeg = R"(#!/bin/sh
for argument; do
    case "$argument" in file:*) output="${argument#file:}" ;; esac
done
case "$*" in
    *silencedetect*)
        printf '  Duration: 00:00:10.00, start: 0.000000\n' >&2
        printf '[silencedetect @ 0x1] silence_start: 4\n' >&2
        printf '[silencedetect @ 0x1] silence_end: 5 | silence_duration: 1\n' >&2 ;;
    *"-progress pipe:1"*"-ss "*|*"-ss "*"-progress pipe:1"*) printf 'written' > "$output" ;;
    *"-progress pipe:1"*) sleep 5; printf 'written' > "$output" ;;
    *pipe:1*)
        printf 'RIFF\377\377\377\377WAVEfmt \020\000\000\000\001\000\001\000\260\004\000\000'
        printf '\140\011\000\000\002\000\020\000data\377\377\377\377'
        head -c 24000 /dev/zero ;;
esac
)";

class BusyToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        saved_ = FFMpegService::toolDirectoryURL();
        QFile tool(path("ffmpeg"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(fakeFfmpeg);
        tool.close();
        ASSERT_TRUE(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        FFMpegService::setToolDirectoryURL(QUrl::fromLocalFile(folder_.path()));
        ASSERT_TRUE(QDir(folder_.path()).mkdir("out"));
    }
    void TearDown() override { FFMpegService::setToolDirectoryURL(saved_); }

    QString path(const QString& name) const { return folder_.filePath(name); }

    // A file the stand-ins never read; the program only checks it is there.
    QUrl source(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        return QUrl::fromLocalFile(file.fileName());
    }

    std::shared_ptr<CutterItem> cutterItem(const QString& name) const
    {
        const std::shared_ptr<CutterItem> item = CutterItem::create(source(name), MediaValues::audio(44100, 10));
        item->addingSegment();
        return item;
    }

    QTemporaryDir folder_;
    std::optional<QUrl> saved_;
};

// A piece of background work: how it starts, and how it shows it has ended.
struct BackgroundJob
{
    const char* name;
    std::function<void()> start;
    std::function<bool()> ended;
};

TEST_F(BusyToolsTest, OtherWorkStartsAndEndsWhileTwoConversionsRunOnOneProcessor)
{
    ASSERT_EQ(halyard::test::pinToProcessors(1), 1) << "the process could not be kept to one processor";

    ConvertingViewModel converter(ConverterServices::standard());
    converter.outDir().setUrl(QUrl::fromLocalFile(path("out")));
    converter.mediaList().append(ConvertingItem(source("one.wav"), MediaValues::audio()));
    converter.mediaList().append(ConvertingItem(source("two.wav"), MediaValues::audio()));
    const auto processing = [&] {
        const QList<ConvertingItem> items = converter.mediaList().items();
        return std::all_of(items.begin(), items.end(),
                           [](const ConvertingItem& item) { return item.state() == VelkTaskState::processing; });
    };
    converter.mediaList().selectAll();
    converter.convertSelected();
    ASSERT_TRUE(waitUntil(processing)) << "both conversions are under way at once";

    VelkLoggerVM log([] { return std::optional<QString>(QStringLiteral("a line of the log")); });

    CutterProjectVM projects(QStringLiteral("busy_tools_projects"), QStringLiteral("vlkcut"),
                             [] { return std::make_unique<CutterJob>(); });
    auto saved = std::make_unique<CutterJob>();
    saved->setItem(cutterItem(QStringLiteral("project.wav")));
    const QUrl projectFile = QUrl::fromLocalFile(path("take.vlkcut"));
    VelkProjectFile::write(projectFile, VelkProjectFile::encode(CutterProject(std::move(saved))));

    CutterJob job;
    job.setItem(cutterItem(QStringLiteral("cut.wav")));
    CutterViewModel::Services services;
    services.audioEngine = [] { return std::make_unique<FakeAudioEngine>(); };
    CutterViewModel cutter(&job, services);
    cutter.outDir()->setUrl(QUrl::fromLocalFile(path("out")));
    const qsizetype segmentsBefore = job.item()->segments().size();

    const BackgroundJob jobs[] = {
        {"the log viewer's load", [&] { log.loadLog(); }, [&] { return !log.isLoading(); }},
        {"opening a project", [&] { projects.openProject(projectFile); },
         [&] { return projects.currentFileURL() == projectFile; }},
        {"silence detection", [&] { cutter.detectSilence(); },
         [&] { return job.item()->segments().size() > segmentsBefore; }},
        {"an export", [&] { cutter.exportSegments(); },
         [&] { return cutter.isPresentedExportSuccess() || cutter.isPresentedExportFailure(); }},
    };
    for (const BackgroundJob& background : jobs) {
        SCOPED_TRACE(background.name);
        background.start();
        ASSERT_TRUE(waitUntil(background.ended, 30000)) << "it did not end";
        EXPECT_TRUE(processing()) << "it ended only after a conversion had";
    }
    EXPECT_TRUE(cutter.isPresentedExportSuccess()) << cutter.exportFailureError().toStdString();
    EXPECT_EQ(projects.currentProject()->document().samples().size(), 12000);

    // Hang limit only: the conversions end as they would have anyway.
    ASSERT_TRUE(waitUntil([&] { return converter.liveRunCount() == 0; }, 60000));
    for (const ConvertingItem& item : converter.mediaList().items())
        EXPECT_FALSE(item.isFailed()) << item.errorMessage().value_or(QString()).toStdString();
}

} // namespace
