// A file of no bytes is refused in words, naming it, before any tool runs.
#include "FailureOf.h"
#include "KeepGoing.h"
#include "ScriptedToolRunner.h"
#include "support/FutureWait.h"
#include "support/MediaValues.h"

#include "services/tools/FFMpegConversion.h"
#include "services/tools/Loudness.h"
#include "services/tools/MediaProbe.h"
#include "services/tools/SegmentExport.h"
#include "services/tools/SilenceDetection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace FFMpegService;
using halyard::test::awaitFuture;

namespace {

// Puts one zero-byte file through a table of operations that read, measure or write audio. Each
// case starts its operation on a scripted runner, waits for the failure and compares its text,
// then looks at the runner's recorded calls. The folder is inspected once, after the last case.
TEST(EmptyInput, EveryOperationRefusesItWithoutARun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Opening for writing creates the file, and closing it with nothing written leaves it at zero
    // bytes.
    QFile file(folder.filePath("x.mp3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QUrl empty = QUrl::fromLocalFile(file.fileName());
    const QUrl output = QUrl::fromLocalFile(folder.filePath("out.mp3"));
    // Built by hand, because probing the empty file is itself one of the refused cases.
    const VelkMediaInfo mi = MediaValues::audioWithCover(10);
    const VelkMediaFormat mp3 = VelkMediaFormat::firstChoicesFor(VelkFormatID::mp3);
    ExportSegment segment;
    segment.end = 1;

    // Results of different types are narrowed to QFuture<void>, which drops the value but still
    // carries the exception, so one loop can await them all.
    struct Case { const char* name; std::function<QFuture<void>(ToolRunner&)> start; };
    const Case cases[] = {
        {"probe", [&](ToolRunner& r) { return QFuture<void>(mediaInfo(empty, r)); }},
        {"conversion", [&](ToolRunner& r) { return convert(empty, mi, mp3, output, keepGoing, r); }},
        {"segment", [&](ToolRunner& r) { return cutSegment(empty, mi, segment, mp3, output, keepGoing, r); }},
        {"merge", [&](ToolRunner& r) { return cutAndConcat(empty, mi, {segment}, mp3, output, keepGoing, r); }},
        {"silence", [&](ToolRunner& r) { return QFuture<void>(detectSilence(empty, -30, 0.5, keepGoing, r)); }},
        {"volume", [&](ToolRunner& r) { return QFuture<void>(measureVolume(empty, r)); }},
        {"loudness",
         [&](ToolRunner& r) {
             return applyLoudnorm(empty, mi, VelkLoudnessSettings::podcast(), output, keepGoing, r);
         }},
        {"gain", [&](ToolRunner& r) { return adjustVolume(empty, 3, mi, output, keepGoing, r); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh runner for each case, so a recorded call can only come from the operation named
        // in the trace.
        ScriptedToolRunner runner;
        // Starting inside the lambda catches an error thrown at once as well as one carried by the
        // future. An operation that succeeds yields "(no error)" and fails the comparison.
        EXPECT_EQ(failureOf([&] { awaitFuture(c.start(runner)); }),
                  QString::fromUtf8("Data is empty: The file “x.mp3” is empty."));
        EXPECT_TRUE(runner.calls().empty());
    }
    // All writing cases share out.mp3, so a leftover from any of them would show here beside the
    // source.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"x.mp3"});
}

} // namespace
