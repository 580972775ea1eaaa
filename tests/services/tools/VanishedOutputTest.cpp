// Real ffmpeg writing into a file whose folder is removed while it runs: it
// goes on writing into the removed file and ends well, yet nothing was saved.
#include "FailureOf.h"
#include "MediaFixtures.h"
#include "ScriptedToolRunner.h"
#include "support/MediaValues.h"

#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <vector>

using namespace FFMpegService;
using halyard::test::awaitFuture;

namespace {

// Runs the real tools, with ffmpeg reading its input at the pace of playback,
// so that a run lasts as long as its input and can be caught half-way.
class PacedRunner final : public ToolRunner
{
public:
    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        const QStringList paced = tool == QStringLiteral("ffmpeg") ? QStringList{"-re"} + arguments : arguments;
        return processRunner().start(tool, paced, tick);
    }
};

// Whether one of this program's children has a file in the folder open:
// ffmpeg, once it has begun to write its output (what it writes may stay in
// its buffers until it ends).
bool childHasOpenIn(const QString& folder)
{
    const QString inFolder = QFileInfo(folder).absoluteFilePath() + QLatin1Char('/');
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + "/" + task + "/children");
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            if (pid.trimmed().isEmpty())
                continue;
            const QString fds = "/proc/" + QString::fromLatin1(pid.trimmed()) + "/fd";
            for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                if (QFile::symLinkTarget(fds + "/" + fd).startsWith(inFolder))
                    return true;
            }
        }
    }
    return false;
}

// An output folder of its own, and what is done to it once ffmpeg has opened
// the output: the run's tick does it.
struct Target
{
    QString folder;
    QString file;
    std::function<void(const Target&)> meddle;
    bool meddled = false;

    QUrl url() const { return QUrl::fromLocalFile(QDir(folder).filePath(file)); }
    ToolTick tick()
    {
        return [this](double) {
            if (!meddled && childHasOpenIn(folder)) {
                meddle(*this);
                meddled = true;
            }
            return false;
        };
    }
};

void removeFolder(const Target& target)
{
    EXPECT_TRUE(QDir(target.folder).removeRecursively());
}

// Removed and made again, with another file where the output was.
void replaceFolder(const Target& target)
{
    removeFolder(target);
    EXPECT_TRUE(QDir().mkpath(target.folder));
    QFile placeholder(target.url().toLocalFile());
    EXPECT_TRUE(placeholder.open(QIODevice::WriteOnly));
}

TEST(VanishedOutput, ARunThatEndsWellWithoutItsFileFailsNamingIt)
{
    MediaFixtures files;
    const QUrl tone = files.tone("tone.wav", 2);
    const VelkMediaInfo source = awaitFuture(mediaInfo(tone));
    const VelkMediaFormat mp3 = VelkMediaFormat::firstChoicesFor(VelkFormatID::mp3);
    ExportSegment first;
    first.end = 1;
    ExportSegment second;
    second.start = 1;
    second.end = 2;
    PacedRunner runner;

    const QString gone
        = QString::fromUtf8("The file “%1” couldn’t be saved because it is no longer in its folder.");
    struct Case
    {
        const char* name;
        std::function<void(const Target&)> meddle;
        std::function<QFuture<void>(Target&)> start;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"conversion", removeFolder,
         [&](Target& t) { return convert(tone, source, mp3, t.url(), t.tick(), runner); }, gone},
        {"segment export", removeFolder,
         [&](Target& t) { return cutSegment(tone, source, first, mp3, t.url(), t.tick(), runner); }, gone},
        {"merged export", removeFolder,
         [&](Target& t) { return cutAndConcat(tone, source, {first, second}, mp3, t.url(), t.tick(), runner); },
         gone},
        {"conversion into a folder made again", replaceFolder,
         [&](Target& t) { return convert(tone, source, mp3, t.url(), t.tick(), runner); }, gone},
    };
    // All at once: each run lasts as long as the tone.
    std::vector<std::unique_ptr<Target>> targets;
    std::vector<QFuture<void>> runs;
    for (const Case& c : cases) {
        const QString folder = files.path(QString::fromLatin1(c.name).replace(' ', '-'));
        EXPECT_TRUE(QDir().mkpath(folder));
        targets.push_back(std::make_unique<Target>(Target{folder, "Out Put.mp3", c.meddle}));
        runs.push_back(c.start(*targets.back()));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(failureOf([&] { awaitFuture(runs[i]); }), cases[i].expected.arg("Out Put.mp3"));
        EXPECT_TRUE(targets[i]->meddled) << "the run ended before it wrote";
    }
    // The file made in place of the output is not the run's to remove.
    EXPECT_TRUE(QFile::exists(targets.back()->url().toLocalFile()));
    EXPECT_EQ(QFileInfo(targets.back()->url().toLocalFile()).size(), 0);
}

// A tool that ends well yet leaves its output without a byte has not saved it.
TEST(VanishedOutput, AnOutputWithoutDataFailsNamingIt)
{
    MediaFixtures files;
    const QUrl input = files.text("in.wav", "stand-in");
    const QUrl written = files.url("Out Put.mp3");
    ScriptedToolRunner runner;
    runner.thenEndWithoutWriting();
    EXPECT_EQ(failureOf([&] {
                  awaitFuture(convert(input, MediaValues::audio(), VelkMediaFormat::firstChoicesFor(VelkFormatID::mp3),
                                      written, {}, runner));
              }),
              QString::fromUtf8("The file “Out Put.mp3” couldn’t be saved because it is empty."));
    EXPECT_FALSE(QFile::exists(written.toLocalFile()));
    EXPECT_EQ(runner.calls().size(), 1u);
}

} // namespace
