// Real ffmpeg writing an output whose name holds a link, or gets one (or
// another file) right after the run claimed it: nothing outside the output is
// written, and a run that cannot save its file says which.
#include "FailureOf.h"
#include "MediaFixtures.h"

#include "core/VelkError.h"
#include "services/tools/FFMpegConversion.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <vector>

using namespace FFMpegService;
using halyard::test::awaitFuture;

namespace {

// Runs the real tools; just before ffmpeg starts, when the run has claimed
// its output, does what the test asks, as a watcher that renames a prepared
// entry over a new file would.
class MeddlingRunner final : public ToolRunner
{
public:
    explicit MeddlingRunner(std::function<void()> meddle)
        : meddle_(std::move(meddle))
    {
    }

    // Runs of other tools pass straight through. The callback runs before every ffmpeg start, and
    // renameOver moves the prepared entry away, so a row that swaps something in relies on its
    // operation starting ffmpeg once: a second start would find nothing to rename and fail the
    // assertion.
    QFuture<ToolOutput> start(const QString& tool, const QStringList& arguments, const ToolTick& tick) override
    {
        if (tool == QStringLiteral("ffmpeg") && meddle_)
            meddle_();
        return processRunner().start(tool, arguments, tick);
    }

private:
    std::function<void()> meddle_;
};

// The placeholder keeps a file that is missing or cannot be opened from looking like an empty one;
// it differs from both byte strings the test compares with. Opening follows links, so a link
// yields its target's content.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not the
// calling test. The QFile closes on return, so the bytes are written out before the run starts.
void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Puts `entry` at `name` in one step, replacing what is there.
void renameOver(const QString& entry, const QString& name)
{
    // POSIX rename replaces an existing file in one step and replaces a link itself instead of its
    // target. QFile::rename would refuse a name that is taken. Both paths must be on one file
    // system, which holds because both lie under the fixture's folder.
    ASSERT_EQ(std::rename(QFile::encodeName(entry).constData(), QFile::encodeName(name).constData()), 0);
}

// The values ending in There are set up before the operation starts; those ending in SwappedIn
// take effect in the runner, after the claim.
enum class Meddling { none, fileThere, linkThere, linkToNothingThere, linkSwappedIn, fileSwappedIn };

TEST(OutputLinks, NothingOutsideTheOutputIsWrittenAndAFailureNamesTheFile)
{
    MediaFixtures files;
    // The rate of 8000 is what the success check looks for in the written file. Two seconds leave
    // room for the segments, which meet at second 1.
    const QUrl tone = files.make("tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=2",
                                              "-ac", "1"});
    const VelkMediaInfo source = awaitFuture(mediaInfo(tone));
    const VelkMediaFormat mp3 = VelkMediaFormat::firstChoicesFor(VelkFormatID::mp3);
    ExportSegment first;
    first.end = 1;
    ExportSegment second;
    second.start = 1;
    second.end = 2;
    const QByteArray victimBytes = "a file of someone else's.";
    const QByteArray appearedBytes = "a file that took the name";

    using Write = std::function<QFuture<void>(const QUrl& output, ToolRunner& runner)>;
    // These callables capture the test's locals by reference, and give the four operations one
    // signature so that a table row can hold any of them.
    const Write conversion = [&](const QUrl& output, ToolRunner& runner) {
        return convert(tone, source, mp3, output, {}, runner);
    };
    const Write segmentExport = [&](const QUrl& output, ToolRunner& runner) {
        return cutSegment(tone, source, first, mp3, output, {}, runner);
    };
    const Write mergedExport = [&](const QUrl& output, ToolRunner& runner) {
        return cutAndConcat(tone, source, {first, second}, mp3, output, {}, runner);
    };
    // Differs from segmentExport only in refusing an existing file, which is why a file swapped in
    // makes this one fail.
    const Write segmentAtAFreeName = [&](const QUrl& output, ToolRunner& runner) {
        return cutSegment(tone, source, first, mp3, output, {}, runner, OutputFileClaim::Existing::refuse);
    };

    const QString exists = QStringLiteral("Output file already exists: Out.mp3");
    const QString link = QString::fromUtf8("The file “Out.mp3” couldn’t be saved because its name is taken by a link.");
    struct Case
    {
        const char* name;
        Write write;
        Meddling meddling;
        QString expected; // empty: the run succeeds
    };
    // The same link is reported differently: a conversion that finds one at the start says the
    // file exists, while a segment or merged export says the name is taken by a link. A plain
    // earlier file does not stop a segment export by default.
    const std::vector<Case> cases = {
        {"conversion", conversion, Meddling::none, {}},
        {"conversion, a link there", conversion, Meddling::linkThere, exists},
        {"conversion, a link swapped in", conversion, Meddling::linkSwappedIn, link},
        {"conversion, a file swapped in", conversion, Meddling::fileSwappedIn, exists},
        {"segment export", segmentExport, Meddling::none, {}},
        {"segment export over an earlier file", segmentExport, Meddling::fileThere, {}},
        {"segment export, a link there", segmentExport, Meddling::linkThere, link},
        {"segment export, a link to no file there", segmentExport, Meddling::linkToNothingThere, link},
        {"segment export, a link swapped in", segmentExport, Meddling::linkSwappedIn, link},
        {"merged export", mergedExport, Meddling::none, {}},
        {"merged export, a link there", mergedExport, Meddling::linkThere, link},
        {"merged export, a link swapped in", mergedExport, Meddling::linkSwappedIn, link},
        {"segment export at a free name", segmentAtAFreeName, Meddling::none, {}},
        {"segment export at a free name, a link swapped in", segmentAtAFreeName, Meddling::linkSwappedIn, link},
        {"segment export at a free name, a file swapped in", segmentAtAFreeName, Meddling::fileSwappedIn, exists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row its own folders: "conversion, a link there" becomes
        // "conversion-a-link-there".
        const QString row = QString::fromLatin1(c.name).replace(' ', '-').remove(',');
        const QString elsewhere = files.path(row + "-elsewhere");
        const QString folder = files.path(row);
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString victim = QDir(elsewhere).filePath("victim.mp3");
        // Never created by the test. A run that followed the dangling link would make this file,
        // which the check after the run would notice.
        const QString unmade = QDir(elsewhere).filePath("unmade.mp3");
        write(victim, victimBytes);
        const QString output = QDir(folder).filePath("Out.mp3");
        // Kept outside the output's folder until the runner moves it, so the folder listing
        // afterwards shows only the output's name.
        const QString prepared = QDir(elsewhere).filePath("prepared");

        switch (c.meddling) {
        case Meddling::none: break;
        case Meddling::fileThere: write(output, appearedBytes); break;
        case Meddling::linkThere: ASSERT_TRUE(QFile::link(victim, output)); break;
        case Meddling::linkToNothingThere: ASSERT_TRUE(QFile::link(unmade, output)); break;
        case Meddling::linkSwappedIn: ASSERT_TRUE(QFile::link(victim, prepared)); break;
        case Meddling::fileSwappedIn: write(prepared, appearedBytes); break;
        }
        const bool swaps = c.meddling == Meddling::linkSwappedIn || c.meddling == Meddling::fileSwappedIn;
        // Rows without a swap use the same runner with a callback that does nothing, so every row
        // takes the same path.
        MeddlingRunner runner([&] {
            if (swaps)
                renameOver(prepared, output);
        });

        const QString failure = failureOf([&] { awaitFuture(c.write(QUrl::fromLocalFile(output), runner)); });

        // Checked in every row, whether the run succeeded or failed: a link to this file must not
        // let ffmpeg's output through.
        EXPECT_EQ(contentOf(victim), victimBytes);
        EXPECT_FALSE(QFileInfo::exists(unmade));
        // Only the output's name is left in its folder: no hidden folder, no
        // partial file.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Out.mp3"});
        if (c.expected.isEmpty()) {
            EXPECT_EQ(failure, "(no error)");
            EXPECT_FALSE(QFileInfo(output).isSymLink());
            // Probing shows that real audio was written. value(0) answers a default stream when
            // there is none, so an empty result fails the comparison instead of reading out of
            // range.
            EXPECT_EQ(awaitFuture(mediaInfo(QUrl::fromLocalFile(output))).streams.value(0).sampleRate, 8000);
            continue;
        }
        EXPECT_EQ(failure, c.expected);
        // After a failure, what took the name must still be there: the swapped-in file with its
        // own bytes, or the link. isSymLink also holds for a link whose target does not exist,
        // where an existence check would say no.
        if (c.meddling == Meddling::fileSwappedIn)
            EXPECT_EQ(contentOf(output), appearedBytes);
        else
            EXPECT_TRUE(QFileInfo(output).isSymLink()) << "the link is not the run's to replace";
    }
}

} // namespace
